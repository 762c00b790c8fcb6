// A form field: the label above the control and an optional hint below; the control is
// wired to both by id.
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
  children,
}: {
  label: ReactNode;
  hint?: ReactNode;
  required?: boolean;
  invalid?: boolean;
  children: (props: FieldControlProps) => ReactElement;
}) {
  const id = useId();
  const hintId = `${id}-hint`;
  return (
    <div className={invalid ? 'field field--invalid' : 'field'}>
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
        'aria-describedby': hint ? hintId : undefined,
        'aria-invalid': invalid || undefined,
        'aria-required': required || undefined,
      })}
      {hint && (
        <div className="field__hint" id={hintId}>
          {hint}
        </div>
      )}
    </div>
  );
}
