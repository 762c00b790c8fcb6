// The start screen: the product lockup above one line (loading, or why the start failed).
import { useApp } from '../app/appState';
import { ProductLockup } from './ProductLockup';
import './Splash.css';

export function Splash() {
  const { boot, t, errorText } = useApp();
  const failed = boot.phase === 'error';
  return (
    <main className="splash" aria-busy={!failed}>
      <ProductLockup size="lg" />
      {failed ? (
        <p className="splash__error" role="alert">
          {boot.cause === undefined ? boot.message : errorText(boot.cause)}
        </p>
      ) : (
        <p className="splash__line">{t('loading')}</p>
      )}
    </main>
  );
}
