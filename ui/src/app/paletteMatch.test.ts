import { describe, expect, it } from 'vitest';
import { matchPalette } from './paletteMatch';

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
});
