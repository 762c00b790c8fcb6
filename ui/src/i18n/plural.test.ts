import { describe, expect, it } from 'vitest';
import { countedWord } from './plural';

describe('countedWord', () => {
  it.each([
    ['fr', 0, 'article'],
    ['fr', 1, 'article'],
    ['fr', 1.5, 'article'],
    ['fr', 2, 'articles'],
    ['en', 1, 'item'],
    ['en', 1.5, 'items'],
    ['en', 0, 'items'],
    ['ar', 0, 'مادة'],
    ['ar', 1, 'مادة'],
    ['ar', 2, 'مادتان'],
    ['ar', 3, 'مواد'],
    ['ar', 10, 'مواد'],
    ['ar', 11, 'مادة'],
    ['ar', 100, 'مادة'],
  ] as const)('%s %d → %s', (language, count, word) => {
    expect(countedWord(language, 'items', count)).toBe(word);
  });

  it('follows the count for every counted word', () => {
    expect(countedWord('fr', 'sales', 1)).toBe('vente');
    expect(countedWord('fr', 'sales', 3)).toBe('ventes');
    expect(countedWord('ar', 'sales', 2)).toBe('عمليتا بيع');
  });
});
