// A form field: the label above the control, an optional hint below and, when the value is
// refused, the reason beside it; the control is wired to all of them by id.
import { useId, type ReactElement, type ReactNode } from 'react';
import './Field.css';

export interface FieldControlProps {
  id: string;
  'aria-describedby'?: string;
  'aria-invalid'?: boolean;
  'aria-required'?: boolean;
}

export function Field({
  label,
  hint,
  required = false,
  invalid = false,
  error,
  children,
}: {
  label: ReactNode;
  hint?: ReactNode;
  required?: boolean;
  invalid?: boolean;
  // Why the value is refused (marks the field invalid too).
  error?: ReactNode;
  children: (props: FieldControlProps) => ReactElement;
}) {
  const id = useId();
  const hintId = `${id}-hint`;
  const errorId = `${id}-error`;
  const refused = invalid || Boolean(error);
  const describedBy = [error ? errorId : null, hint && !error ? hintId : null]
    .filter(Boolean)
    .join(' ');
  return (
    <div className={refused ? 'field field--invalid' : 'field'}>
      <label className="field__label" htmlFor={id}>
        {label}
        {required && (
          <span className="field__required" aria-hidden="true">
            {' *'}
          </span>
        )}
      </label>
      {children({
        id,
        'aria-describedby': describedBy || undefined,
        'aria-invalid': refused || undefined,
        'aria-required': required || undefined,
      })}
      {error && (
        <div className="field__error" id={errorId}>
          {error}
        </div>
      )}
      {hint && !error && (
        <div className="field__hint" id={hintId}>
          {hint}
        </div>
      )}
    </div>
  );
}
