// A quantity field: decimal text in units ("1,5" kg), read by the host's own rule
// (text/parseQuantity) into thousandths of a unit. Whether the product's unit takes a
// fraction is the screen's rule; this field only reads the number.
import type { InputHTMLAttributes, Ref } from 'react';
import { call } from '../bridge/client';
import './Field.css';
import './MoneyInput.css';
import { useTypedValue } from './typedValue';

// The quantity in thousandths of a unit, or null when the text is not a quantity.
export async function parseQuantityText(text: string): Promise<number | null> {
  const { quantity } = await call('text/parseQuantity', { text });
  return quantity;
}

// The quantity of the text as typed; undefined until the host has answered for it.
export function useParsedQuantity(text: string): number | null | undefined {
  return useTypedValue(text, parseQuantityText);
}

export interface QuantityInputProps extends Omit<
  InputHTMLAttributes<HTMLInputElement>,
  'value' | 'onChange' | 'type'
> {
  value: string;
  onChange(text: string): void;
  ref?: Ref<HTMLInputElement>;
  invalid?: boolean;
}

export function QuantityInput({
  value,
  onChange,
  invalid = false,
  className,
  ...rest
}: QuantityInputProps) {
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
