// A form field for an amount or a quantity typed as decimal text: the label above, the reason
// beside it when refused, and the control marked invalid as soon as the host read the text as
// no number of its kind (text/parseMoney, text/parseQuantity; useParsedMoney and
// useParsedQuantity follow the text).
import type { ReactNode, Ref } from 'react';
import { DecimalInput, type DecimalInputProps } from '../components/DecimalInput';
import { Field } from '../components/Field';
import type { FieldError } from './useFormErrors';

export interface DecimalFieldProps extends Omit<DecimalInputProps, 'invalid' | 'id' | 'ref'> {
  label: ReactNode;
  hint?: ReactNode;
  required?: boolean;
  // What the host read the text as: null marks it as no number (a blank text never is);
  // undefined while the reading is on its way.
  reading?: number | null;
  error?: FieldError;
  inputRef?: Ref<HTMLInputElement>;
}

export function DecimalField({
  label,
  hint,
  required,
  reading,
  error,
  inputRef,
  value,
  ...input
}: DecimalFieldProps) {
  const unread = reading === null && value.trim() !== '';
  const invalid = unread || error !== undefined;
  return (
    <Field
      label={label}
      hint={hint}
      required={required}
      invalid={invalid}
      error={error === true ? undefined : error}
    >
      {(control) => (
        <DecimalInput {...input} {...control} ref={inputRef} value={value} invalid={invalid} />
      )}
    </Field>
  );
}
