// Orders the host's answers about something that keeps changing (a cart being priced, a filter
// being typed): each request gets the next number, and an answer is shown only when it is newer
// than the one on screen, so a slow answer for older arguments never replaces a newer one.
export class AnswerSequence {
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
