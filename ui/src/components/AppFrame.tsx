// The frame around signed-in pages: the top bar with the product, this till's code, the user's
// name and sign-out; the footer with the business, the store, the network state, the version
// and the language switch.
import type { ReactNode } from 'react';
import { useSignedIn } from '../app/appState';
import { navigate } from '../app/router';
import { Button } from './Button';
import { LanguageSwitcher } from './LanguageSwitcher';
import { ProductLockup } from './ProductLockup';
import './AppFrame.css';

export function AppFrame({ children }: { children: ReactNode }) {
  const { session, store, online, version, t, signOut } = useSignedIn();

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
        <span className="frame__spacer" />
        <span className="frame__user" data-testid="signed-in-user">
          {session.userName}
        </span>
        <Button variant="ghost" onClick={() => void leave()}>
          {t('logout')}
        </Button>
      </header>
      <div className="frame__page">{children}</div>
      <footer className="frame__footer">
        <strong>{store.organization.name}</strong>
        <span>{store.store.name}</span>
        <span className="frame__spacer" />
        <span
          className={online ? 'frame__net frame__net--on' : 'frame__net frame__net--off'}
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
    </div>
  );
}
