// Shown once the demonstration business is loaded: who can sign in, with which PIN and which
// e-mail and password, before going on to the sign-in screen.
import { useApp } from '../../app/appState';
import type { DemoAccount } from '../../bridge/operations.generated';
import { Button } from '../../components/Button';
import { Figure } from '../../components/Figure';
import { LanguageSwitcher } from '../../components/LanguageSwitcher';
import { ProductLockup } from '../../components/ProductLockup';
import type { MessageKey } from '../../i18n/messages';

const ROLE_KEY: Readonly<Record<string, MessageKey>> = {
  OWNER: 'roleOWNER',
  MANAGER: 'roleMANAGER',
  CASHIER: 'roleCASHIER',
};

export function DemoAccounts({
  accounts,
  onContinue,
}: {
  accounts: readonly DemoAccount[];
  onContinue(): void;
}) {
  const { t } = useApp();
  return (
    <main className="setup">
      <header className="setup__header">
        <ProductLockup />
        <span className="setup__spacer" />
        <LanguageSwitcher />
      </header>
      <section className="setup__card setup__demo" aria-labelledby="demo-title">
        <div className="setup__scroll">
          <div className="setup__intro">
            <h1 id="demo-title" className="setup__title">
              {t('demoReadyTitle')}
            </h1>
            <p className="setup__subtitle">{t('demoReadyIntro')}</p>
          </div>
          <ul className="setup__accounts" data-testid="demo-accounts">
            {accounts.map((account) => {
              const role = ROLE_KEY[account.role];
              return (
                <li key={account.email} className="setup__account">
                  <strong dir="auto">{account.name}</strong>
                  <span>{role ? t(role) : account.role}</span>
                  <span>
                    {t('pinQuick')} <Figure>{account.pin}</Figure>
                  </span>
                  <span>
                    {t('email')} <Figure>{account.email}</Figure>
                  </span>
                  <span>
                    {t('password')} <Figure>{account.password}</Figure>
                  </span>
                </li>
              );
            })}
          </ul>
        </div>
        <div className="setup__actions">
          <Button variant="primary" size="lg" autoFocus onClick={onContinue}>
            {t('demoContinue')}
          </Button>
        </div>
      </section>
    </main>
  );
}
