// The language switch: "FR", "ع", "EN"; the current language is bold and underlined, and a
// press stores the choice for this device.
import { useApp } from '../app/appState';
import type { Language } from '../i18n/languages';
import './LanguageSwitcher.css';

const CHOICES: ReadonlyArray<{ language: Language; label: string; name: string }> = [
  { language: 'fr', label: 'FR', name: 'Français' },
  { language: 'ar', label: 'ع', name: 'العربية' },
  { language: 'en', label: 'EN', name: 'English' },
];

export function LanguageSwitcher() {
  const { locale, setLocale } = useApp();
  return (
    <div className="language-switch" role="group" aria-label="Langue · اللغة · Language">
      {CHOICES.map(({ language, label, name }) => (
        <button
          key={language}
          type="button"
          lang={language}
          title={name}
          aria-pressed={locale === language}
          className="language-switch__choice"
          onClick={() => setLocale(language)}
        >
          {label}
        </button>
      ))}
    </div>
  );
}
