// The one button of the interface: variants and sizes, an optional key hint after the label;
// disabled buttons are dimmed and inert.
import type { ButtonHTMLAttributes } from 'react';
import './Button.css';

export type ButtonVariant = 'primary' | 'pay' | 'outline' | 'ghost' | 'danger';
export type ButtonSize = 'sm' | 'md' | 'lg' | 'xl';

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: ButtonVariant;
  size?: ButtonSize;
  keyHint?: string;
  block?: boolean;
}

export function Button({
  variant = 'outline',
  size = 'md',
  keyHint,
  block = false,
  className,
  children,
  type = 'button',
  ...rest
}: ButtonProps) {
  const classes = ['button', `button--${variant}`, `button--${size}`];
  if (block) classes.push('button--block');
  if (className) classes.push(className);
  return (
    <button type={type} className={classes.join(' ')} {...rest}>
      {children}
      {keyHint && (
        <kbd className="button__key" aria-hidden="true">
          {keyHint}
        </kbd>
      )}
    </button>
  );
}
