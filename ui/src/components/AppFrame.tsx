// The frame around signed-in pages: the top bar (product, this till's code, one tab per
// navigation group, "Aller à…", the user's name and sign-out), the second bar of the current
// group's pages, the footer status line, the keyboard shortcuts and the command palette.
import { useEffect, useMemo, useState, type ReactNode } from 'react';
import { useSignedIn } from '../app/appState';
import { activeGroup, isCurrent, navGroups, type NavGroup } from '../app/navigation';
import { navigate, usePath } from '../app/router';
import { Button } from './Button';
import { CommandPalette } from './CommandPalette';
import { LanguageSwitcher } from './LanguageSwitcher';
import { ProductLockup } from './ProductLockup';
import './AppFrame.css';

// The group number of an Alt+digit press, read from the physical key so that layouts whose
// digits need Shift (French AZERTY) work too; null for any other key.
export function altDigit(event: KeyboardEvent): number | null {
  if (!event.altKey || event.ctrlKey || event.metaKey) return null;
  const match = /^(?:Digit|Numpad)([1-9])$/.exec(event.code) ?? /^([1-9])$/.exec(event.key);
  return match ? Number(match[1]) : null;
}

function useShortcuts(groups: readonly NavGroup[], setPalette: (open: boolean) => void) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 'k') {
        event.preventDefault();
        setPalette(true);
        return;
      }
      const number = altDigit(event);
      if (number === null) return;
      event.preventDefault();
      const first = groups.find((g) => g.number === number)?.pages[0];
      if (first) navigate(first.route);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [groups, setPalette]);
}

export function AppFrame({ children }: { children: ReactNode }) {
  const { session, store, online, version, registerOpen, t, signOut } = useSignedIn();
  const path = usePath();
  const groups = useMemo(() => navGroups(session.permissions), [session.permissions]);
  const active = activeGroup(groups, path);
  const [palette, setPalette] = useState(false);
  useShortcuts(groups, setPalette);

  const leave = async () => {
    await signOut();
    navigate('/login/');
  };

  return (
    <div className="frame">
      <header className="frame__top">
        <ProductLockup />
        <span className="frame__device" dir="ltr" title={store.device.name}>
          {store.device.code}
        </span>
        <nav className="frame__groups" aria-label={t('goTo')}>
          {groups.map((group) => {
            const first = group.pages[0];
            if (!first) return null;
            return (
              <a
                key={group.number}
                href={first.route}
                className="frame__tab"
                aria-current={group === active ? 'page' : undefined}
                title={`Alt+${group.number}`}
                onClick={(event) => {
                  event.preventDefault();
                  navigate(first.route);
                }}
              >
                <span className="frame__tab-number" aria-hidden="true">
                  {group.number}
                </span>
                {t(first.label)}
              </a>
            );
          })}
        </nav>
        <span className="frame__spacer" />
        <Button variant="outline" size="sm" keyHint="Ctrl K" onClick={() => setPalette(true)}>
          {t('goTo')}
        </Button>
        <span className="frame__user" data-testid="signed-in-user" dir="auto">
          {session.userName}
        </span>
        <Button variant="ghost" onClick={() => void leave()}>
          {t('logout')}
        </Button>
      </header>
      {active && active.pages.length > 1 && (
        <nav className="frame__pages" aria-label={t(active.pages[0]?.label ?? 'goTo')}>
          {active.pages.map((page) => (
            <a
              key={page.route}
              href={page.route}
              className="frame__page-link"
              aria-current={isCurrent(page, path) ? 'page' : undefined}
              onClick={(event) => {
                event.preventDefault();
                navigate(page.route);
              }}
            >
              {t(page.label)}
            </a>
          ))}
        </nav>
      )}
      <div className="frame__page">{children}</div>
      <footer className="frame__footer">
        <strong dir="auto">{store.organization.name}</strong>
        <span dir="auto">{store.store.name}</span>
        <span
          className={
            registerOpen ? 'frame__state frame__state--ok' : 'frame__state frame__state--warn'
          }
          data-testid="register-state"
        >
          {'● '}
          {registerOpen ? t('registerOpen') : t('registerClosed')}
        </span>
        <span className="frame__spacer" />
        <span
          className={online ? 'frame__state frame__state--ok' : 'frame__state frame__state--warn'}
          title={online ? undefined : t('offlineHint')}
        >
          {'● '}
          {online ? t('online') : t('offline')}
        </span>
        {version && (
          <span className="frame__version" dir="ltr">
            v{version}
          </span>
        )}
        <LanguageSwitcher />
      </footer>
      {palette && <CommandPalette onClose={() => setPalette(false)} />}
    </div>
  );
}
