// What a page or list shows when it has nothing: a line of text and, optionally, the action
// that fills it.
import type { ReactNode } from 'react';
import './EmptyState.css';

export function EmptyState({ children, action }: { children: ReactNode; action?: ReactNode }) {
  return (
    <div className="empty-state">
      <p className="empty-state__text">{children}</p>
      {action}
    </div>
  );
}
