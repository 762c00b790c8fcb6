// The hint line under the cart: every till key the user may use with what it does, read from
// the till's action table.
import { Fragment } from 'react';
import { useSignedIn } from '../../app/appState';
import type { MessageKey } from '../../i18n/messages';
import { shortcutEntries, type KeyCap } from './tillActions';

// A key's name as its cap shows it.
export function capText(cap: KeyCap, t: (key: MessageKey) => string): string {
  return typeof cap === 'string' ? cap : t(cap.text);
}

export function ShortcutLine() {
  const { t, can } = useSignedIn();
  return (
    <span className="pos__shortcuts" data-testid="pos-shortcuts">
      {shortcutEntries(can).map((entry, index) => (
        <Fragment key={entry.label}>
          {index > 0 && ' · '}
          <span className="pos__shortcut">
            {entry.caps.map((cap, i) => (
              <Fragment key={capText(cap, t)}>
                {i > 0 && ' / '}
                <kbd>{capText(cap, t)}</kbd>
              </Fragment>
            ))}{' '}
            {t(entry.label)}
          </span>
        </Fragment>
      ))}
    </span>
  );
}
