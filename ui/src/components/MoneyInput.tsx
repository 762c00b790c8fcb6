// An amount field: decimal text in the organization's currency, read by the host's own rule
// (text/parseMoney), so a screen never holds a second copy of it. useParsedMoney follows the
// text as it is typed; parseMoneyText reads one text once (on submit).
import type { InputHTMLAttributes, Ref } from 'react';
import { useApp } from '../app/appState';
import { call } from '../bridge/client';
import './Field.css';
import './MoneyInput.css';
import { useTypedValue } from './typedValue';

// The amount in minor units, or null when the text is not an amount of the currency.
export async function parseMoneyText(text: string, currency: string): Promise<number | null> {
  const { amount } = await call('text/parseMoney', { text, currency });
  return amount;
}

export interface ParsedMoney {
  // The amount of the text as typed; null when it is no amount; undefined while the host has
  // not answered for this text yet.
  amount: number | null | undefined;
}

function useCurrency(): string {
  return useApp().store?.organization.currency ?? 'DZD';
}

export function useParsedMoney(text: string): ParsedMoney {
  const currency = useCurrency();
  return { amount: useTypedValue(text, (t) => parseMoneyText(t, currency), currency) };
}

export interface MoneyInputProps extends Omit<
  InputHTMLAttributes<HTMLInputElement>,
  'value' | 'onChange' | 'type'
> {
  value: string;
  onChange(text: string): void;
  ref?: Ref<HTMLInputElement>;
  // Shown as invalid (the text is known not to be an amount).
  invalid?: boolean;
}

export function MoneyInput({
  value,
  onChange,
  invalid = false,
  className,
  ...rest
}: MoneyInputProps) {
  const classes = ['input', 'money-input'];
  if (invalid) classes.push('money-input--invalid');
  if (className) classes.push(className);
  return (
    <input
      {...rest}
      type="text"
      inputMode="decimal"
      autoComplete="off"
      dir="ltr"
      className={classes.join(' ')}
      value={value}
      aria-invalid={invalid || undefined}
      onChange={(event) => onChange(event.target.value)}
    />
  );
}
