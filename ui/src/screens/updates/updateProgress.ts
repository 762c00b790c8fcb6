// The share of an update's download received, in whole percent: 0 while the total is unknown.
export function progressPercent(received: number, total: number | null): number {
  if (!total || total <= 0) return 0;
  return Math.min(100, Math.round((received / total) * 100));
}
