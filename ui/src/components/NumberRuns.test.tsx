import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { WithNumbers } from './NumberRuns';

// The runs isolated left to right, in order.
function runs(text: string): string[] {
  const { container } = render(<WithNumbers text={text} />);
  return [...container.querySelectorAll('bdi[dir="ltr"]')].map((b) => b.textContent ?? '');
}

describe('number runs', () => {
  it.each([
    ['−40,00\u00a0د.ج.\u200f', ['−40,00']],
    ['1\u202f500,50 DA', ['1\u202f500,50']],
    ['-5,00 DZD', ['-5,00']],
    ['+12,00 د.ج.', ['+12,00']],
    ['0,25 كغ', ['0,25']],
    ['3 مواد · 1 عملية', ['3', '1']],
    ['كغ', []],
    ['−\u200f40,00\u00a0د.ج.', ['−40,00']],
  ])('%s', (text, expected) => {
    expect(runs(text)).toEqual(expected);
  });

  it('keeps the whole text, in order', () => {
    const { container } = render(<WithNumbers text="Remise −40,00 DA" />);
    expect(container.textContent).toBe('Remise −40,00 DA');
  });
});
