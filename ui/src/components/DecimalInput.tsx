// A field for a decimal number typed as text (an amount, a quantity): left to right with
// tabular figures, the decimal keypad on touch screens, and marked when the text is known not
// to be a number. What the text means is read by the host (MoneyInput, QuantityInput).
import type { InputHTMLAttributes, Ref } from 'react';
import './Field.css';
import './DecimalInput.css';

export interface DecimalInputProps extends Omit<
  InputHTMLAttributes<HTMLInputElement>,
  'value' | 'onChange' | 'type'
> {
  value: string;
  onChange(text: string): void;
  ref?: Ref<HTMLInputElement>;
  // Shown as invalid (the text is known not to be a number of its kind).
  invalid?: boolean;
}

export function DecimalInput({
  value,
  onChange,
  invalid = false,
  className,
  ...rest
}: DecimalInputProps) {
  const classes = ['input', 'decimal-input'];
  if (invalid) classes.push('decimal-input--invalid');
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
