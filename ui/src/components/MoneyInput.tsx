// An amount field: decimal text in the organization's currency, read by the host's own rule
// (text/parseMoney), so a screen never holds a second copy of it. useParsedMoney follows the
// text as it is typed; parseMoneyText reads one text once (on submit).
import { useApp } from '../app/appState';
import { call } from '../bridge/client';
import { useTypedReading } from './typedValue';

// The amount in minor units, or null when the text is not an amount of the currency.
export async function parseMoneyText(text: string, currency: string): Promise<number | null> {
  const { amount } = await call('text/parseMoney', { text, currency });
  return amount;
}

export interface ParsedMoney {
  // The amount of the text as typed; null when it is no amount; undefined while the host has
  // not answered for this text yet.
  amount: number | null | undefined;
  // The last amount the host answered, for this text or one typed before.
  latest: number | null | undefined;
}

function useCurrency(): string {
  return useApp().store?.organization.currency ?? 'DZD';
}

export function useParsedMoney(text: string): ParsedMoney {
  const currency = useCurrency();
  const reading = useTypedReading(text, (t) => parseMoneyText(t, currency), currency);
  return { amount: reading.value, latest: reading.latest };
}

// The field itself: an amount typed as decimal text.
export {
  DecimalInput as MoneyInput,
  type DecimalInputProps as MoneyInputProps,
} from './DecimalInput';
