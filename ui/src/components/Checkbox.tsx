// A checkbox with its label beside it; reports the checked state.
import type { ReactNode } from 'react';
import './Field.css';

export function Checkbox({
  checked,
  onChange,
  children,
  name,
  disabled,
}: {
  checked: boolean;
  onChange(checked: boolean): void;
  children: ReactNode;
  name?: string;
  disabled?: boolean;
}) {
  return (
    <label className="checkbox">
      <input
        type="checkbox"
        name={name}
        checked={checked}
        disabled={disabled}
        onChange={(event) => onChange(event.target.checked)}
      />
      {children}
    </label>
  );
}
