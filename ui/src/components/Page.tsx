// A page of the signed-in frame: an optional small heading above the title, actions at the
// end of the header, an optional toolbar row, then the content.
import type { ReactNode } from 'react';
import './Page.css';

export function Page({
  title,
  kicker,
  actions,
  toolbar,
  narrow = false,
  children,
}: {
  title: ReactNode;
  kicker?: ReactNode;
  actions?: ReactNode;
  toolbar?: ReactNode;
  // One readable column (forms, the register) instead of the full width.
  narrow?: boolean;
  children: ReactNode;
}) {
  return (
    <main className={narrow ? 'page page--narrow' : 'page'}>
      <header className="page__head">
        <div className="page__titles">
          {kicker && <p className="page__kicker">{kicker}</p>}
          <h1 className="page-title">{title}</h1>
        </div>
        {actions && <div className="page__actions">{actions}</div>}
      </header>
      {toolbar && <div className="page__toolbar">{toolbar}</div>}
      <div className="page__content">{children}</div>
    </main>
  );
}
