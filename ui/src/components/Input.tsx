// The plain text control. Free text takes its direction from what is typed (an Arabic name in
// a French screen and the reverse); codes, e-mails, phone numbers and amounts stay left to
// right in every language.
import type { InputHTMLAttributes } from 'react';
import './Field.css';

export type InputKind = 'text' | 'code';

export interface InputProps extends InputHTMLAttributes<HTMLInputElement> {
  kind?: InputKind;
}

export function Input({ kind = 'text', className, type = 'text', ...rest }: InputProps) {
  const leftToRight = kind === 'code' || ['email', 'tel', 'url', 'password'].includes(type);
  return (
    <input
      type={type}
      dir={leftToRight ? 'ltr' : 'auto'}
      className={className ? `input ${className}` : 'input'}
      {...rest}
    />
  );
}
