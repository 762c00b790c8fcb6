// A message band in one of three tones: danger (default), warn, ok.
import type { ReactNode } from 'react';
import './Alert.css';

export function Alert({
  tone = 'danger',
  children,
}: {
  tone?: 'danger' | 'warn' | 'ok';
  children: ReactNode;
}) {
  return (
    <div className={`alert alert--${tone}`} role={tone === 'ok' ? 'status' : 'alert'}>
      {children}
    </div>
  );
}
