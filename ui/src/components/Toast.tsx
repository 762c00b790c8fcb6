// A short confirmation that goes away by itself ("Drawer opened"); read out politely.
import { useEffect, useRef } from 'react';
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
  // The time runs from when the message appears, whatever the page re-renders meanwhile.
  const done = useRef(onDone);
  useEffect(() => {
    done.current = onDone;
  }, [onDone]);
  useEffect(() => {
    const timer = window.setTimeout(() => done.current(), TOAST_MS);
    return () => window.clearTimeout(timer);
  }, [message]);
  return (
    <div className={`toast toast--${tone}`} role="status">
      {message}
    </div>
  );
}
