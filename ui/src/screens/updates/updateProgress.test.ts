import { describe, expect, it } from 'vitest';
import { progressPercent } from './updateProgress';

describe('the progress of an update download', () => {
  it.each([
    [0, 1000, 0],
    [333, 1000, 33],
    [335, 1000, 34],
    [1000, 1000, 100],
    [500, null, 0],
    [500, 0, 0],
  ])('%i of %s bytes is %i %%', (received, total, percent) => {
    expect(progressPercent(received, total)).toBe(percent);
  });
});
