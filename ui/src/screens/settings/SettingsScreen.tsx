// The settings screen ("/settings/"): the version bar with the update check, the business and
// store details with the loyalty rules and the recovery key, the user accounts and the stores,
// one tab each; the address's `tab`
// parameter opens a tab the session may see.
import { useRef, useState, type KeyboardEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import type { MessageKey } from '../../i18n/messages';
import { Page } from '../../components/Page';
import { BusinessTab } from './BusinessTab';
import { StoresTab } from './StoresTab';
import { UsersTab } from './UsersTab';
import { UpdatesPanel } from '../updates/UpdatesPanel';
import { visibleTabs, type SettingsTab } from './settingsTabs';
import './SettingsScreen.css';

function initialTab(shown: readonly SettingsTab[]): SettingsTab {
  const asked = new URLSearchParams(window.location.search).get('tab');
  return shown.find((tab) => tab === asked) ?? 'business';
}

export function SettingsScreen() {
  const { t, can } = useSignedIn();
  const shown = visibleTabs(can);
  const [tab, setTab] = useState<SettingsTab>(() => initialTab(shown));
  const buttons = useRef<Record<string, HTMLButtonElement | null>>({});

  const label = (name: SettingsTab): string => {
    if (name === 'business') return `${t('business')} & ${t('store').toLocaleLowerCase()}`;
    return t(name satisfies MessageKey);
  };

  // Arrow keys move between the tabs (mirrored in a right-to-left page), Home and End jump.
  const onTabKey = (event: KeyboardEvent) => {
    const rtl = document.documentElement.dir === 'rtl';
    const at = shown.indexOf(tab);
    const step: Record<string, number> = {
      ArrowRight: rtl ? -1 : 1,
      ArrowLeft: rtl ? 1 : -1,
      Home: -at,
      End: shown.length - 1 - at,
    };
    if (!(event.key in step)) return;
    event.preventDefault();
    const next = shown[(at + (step[event.key] ?? 0) + shown.length) % shown.length] ?? tab;
    setTab(next);
    buttons.current[next]?.focus();
  };

  return (
    <Page title={t('navSettings')} actions={<UpdatesPanel />}>
      <div className="settings__tabs" role="tablist" onKeyDown={onTabKey}>
        {shown.map((name) => (
          <button
            key={name}
            ref={(element) => {
              buttons.current[name] = element;
            }}
            type="button"
            role="tab"
            id={`settings-tab-${name}`}
            aria-selected={tab === name}
            aria-controls={`settings-panel-${name}`}
            tabIndex={tab === name ? 0 : -1}
            className={tab === name ? 'settings__tab settings__tab--current' : 'settings__tab'}
            onClick={() => setTab(name)}
          >
            {label(name)}
          </button>
        ))}
      </div>
      <section
        className="settings__panel"
        role="tabpanel"
        id={`settings-panel-${tab}`}
        aria-labelledby={`settings-tab-${tab}`}
      >
        {tab === 'business' && <BusinessTab />}
        {tab === 'users' && <UsersTab />}
        {tab === 'stores' && <StoresTab />}
      </section>
    </Page>
  );
}
