// How the products screen writes figures into its fields and reads them back as the host's
// units: amounts with the currency's decimals and a decimal comma, quantities in units.
import { currencyDecimals } from '../../i18n/format';

export function moneyFieldText(amount: number, currency: string): string {
  const decimals = currencyDecimals(currency);
  return (amount / 10 ** decimals).toFixed(decimals).replace('.', ',');
}

export function unitsText(quantity: number): string {
  return String(quantity / 1000).replace('.', ',');
}

// A number typed with a decimal comma or point; NaN when it is none.
export function typedNumber(text: string): number {
  const trimmed = text.trim().replace(',', '.');
  if (trimmed === '' || !/^-?\d*(\.\d*)?$/.test(trimmed)) return Number.NaN;
  return Number(trimmed);
}

// Thousandths of a unit of a typed number (0 when unreadable).
export function typedQty(text: string): number {
  const n = typedNumber(text);
  return Number.isFinite(n) ? Math.round(n * 1000) : 0;
}

// (selling − purchase) ÷ selling, in whole percent; 0 when the selling price is 0.
export function marginPercent(purchase: number, selling: number): number {
  return selling === 0 ? 0 : Math.round(((selling - purchase) / selling) * 100);
}

// A list of sizes or colours as typed: split on commas, semicolons and line breaks, trimmed,
// without repeats.
export function splitList(text: string): string[] {
  const out: string[] = [];
  for (const part of text.split(/[,;\n\r]/)) {
    const value = part.trim();
    if (value !== '' && !out.includes(value)) out.push(value);
  }
  return out;
}
