// A small label in one of five tones: neutral (default), ok, warn, danger, accent.
import type { ReactNode } from 'react';
import './Badge.css';

export type BadgeTone = 'neutral' | 'ok' | 'warn' | 'danger' | 'accent';

export function Badge({ tone = 'neutral', children }: { tone?: BadgeTone; children: ReactNode }) {
  return <span className={`badge badge--${tone}`}>{children}</span>;
}
