// Orders the host's price quotes of a changing cart: each request gets the next number, and an
// answer is shown only when it is newer than the one on screen, so a slow answer for an older
// cart never replaces the figures of a newer one.
export class QuoteSequence {
  private issued = 0;
  private shown = 0;

  // The number of a request about to be sent.
  next(): number {
    this.issued += 1;
    return this.issued;
  }

  // Whether the answer to request `n` may replace what is shown; accepting it makes it current.
  accept(n: number): boolean {
    if (n <= this.shown || n > this.issued) return false;
    this.shown = n;
    return true;
  }

  // Whether a request newer than the one shown is still out.
  get pending(): boolean {
    return this.issued > this.shown;
  }
}
