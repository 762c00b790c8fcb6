import { describe, expect, it } from 'vitest';
import { matchPalette, moveSelection } from './paletteMatch';

const items = [
  { value: 'pos', normalizedLabel: 'vente' },
  { value: 'sales', normalizedLabel: 'ventes' },
  { value: 'register', normalizedLabel: 'caisse' },
  { value: 'settings', normalizedLabel: 'reglages' },
];

describe('palette matching', () => {
  it.each<[string, string[]]>([
    ['', ['pos', 'sales', 'register', 'settings']],
    ['vent', ['pos', 'sales']],
    ['tes', ['sales']],
    ['reg', ['settings']],
    ['xyz', []],
  ])('"%s" keeps %j in navigation order', (text, expected) => {
    expect(matchPalette(items, text)).toEqual(expected);
  });

  it('moves the selection within the list, clamped at both ends', () => {
    expect(moveSelection(0, -1, 3)).toBe(0);
    expect(moveSelection(1, 1, 3)).toBe(2);
    expect(moveSelection(2, 1, 3)).toBe(2);
    expect(moveSelection(0, 1, 0)).toBe(0);
  });
});
