// The plain choice list, styled like the other controls; takes the Field's control props.
import type { SelectHTMLAttributes } from 'react';
import './Select.css';

export function Select({ className, ...rest }: SelectHTMLAttributes<HTMLSelectElement>) {
  return <select className={className ? `select ${className}` : 'select'} {...rest} />;
}
