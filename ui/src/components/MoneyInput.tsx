// An amount field: decimal text in the organization's currency, read by the host's own rule
// (text/parseMoney), so a screen never holds a second copy of it. useParsedMoney follows the
// text as it is typed; parseMoneyText reads one text once (on submit).
import { useEffect, useState, type InputHTMLAttributes } from 'react';
import { useApp } from '../app/appState';
import { call } from '../bridge/client';
import './Field.css';
import './MoneyInput.css';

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

// Follows the text: answers for an older text never overwrite a newer one.
export function useParsedMoney(text: string): ParsedMoney {
  const currency = useCurrency();
  const [answer, setAnswer] = useState<{ text: string; amount: number | null } | null>(null);
  useEffect(() => {
    let live = true;
    parseMoneyText(text, currency).then(
      (amount) => live && setAnswer({ text, amount }),
      () => live && setAnswer({ text, amount: null }),
    );
    return () => {
      live = false;
    };
  }, [text, currency]);
  return { amount: answer?.text === text ? answer.amount : undefined };
}

export interface MoneyInputProps extends Omit<
  InputHTMLAttributes<HTMLInputElement>,
  'value' | 'onChange' | 'type'
> {
  value: string;
  onChange(text: string): void;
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
