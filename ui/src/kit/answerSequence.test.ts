import { describe, expect, it } from 'vitest';
import { AnswerSequence } from './answerSequence';

describe('AnswerSequence', () => {
  it('drops an answer that comes back after a newer one', () => {
    const s = new AnswerSequence();
    const first = s.next();
    const second = s.next();
    expect(s.accept(second)).toBe(true);
    expect(s.accept(first)).toBe(false);
    expect(s.pending).toBe(false);
  });

  it('shows an older answer while the newest is still out', () => {
    const s = new AnswerSequence();
    const first = s.next();
    s.next();
    expect(s.accept(first)).toBe(true);
    expect(s.pending).toBe(true);
  });

  it('refuses numbers it never issued and answers accepted twice', () => {
    const s = new AnswerSequence();
    expect(s.accept(1)).toBe(false);
    const n = s.next();
    expect(s.accept(n)).toBe(true);
    expect(s.accept(n)).toBe(false);
  });
});
