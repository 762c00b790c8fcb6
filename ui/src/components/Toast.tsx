// A short confirmation that goes away by itself ("Drawer opened"); read out politely.
import { useEffect } from 'react';
import './Toast.css';

export const TOAST_MS = 3500;

export function Toast({
  message,
  tone = 'ok',
  onDone,
}: {
  message: string;
  tone?: 'ok' | 'warn' | 'danger';
  onDone(): void;
}) {
  useEffect(() => {
    const timer = window.setTimeout(onDone, TOAST_MS);
    return () => window.clearTimeout(timer);
  }, [message, onDone]);
  return (
    <div className={`toast toast--${tone}`} role="status">
      {message}
    </div>
  );
}
