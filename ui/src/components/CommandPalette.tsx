// The command palette ("Aller à…", Ctrl K): every page the session may see, narrowed by the
// typed text; arrows choose, Enter opens, Escape or a press outside closes.
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useSignedIn } from '../app/appState';
import { navGroups } from '../app/navigation';
import type { PageEntry } from '../app/pages';
import { matchPalette, type PaletteItem } from '../app/paletteMatch';
import { navigate } from '../app/router';
import { call } from '../bridge/client';
import { SEARCH_TEXT_MAX_LENGTH } from '../bridge/operations.generated';
import { Listbox, useListbox } from './Listbox';
import { Modal } from './Modal';
import './CommandPalette.css';

// Normalizes texts through the host, remembering answers for the palette's life.
function useNormalizer() {
  const cache = useRef(new Map<string, string>());
  return async (texts: string[]): Promise<string[]> => {
    const missing = texts.filter((text) => !cache.current.has(text));
    if (missing.length > 0) {
      const answers = await call('text/normalizeSearch', { texts: missing });
      missing.forEach((text, i) => cache.current.set(text, answers[i] ?? ''));
    }
    return texts.map((text) => cache.current.get(text) ?? '');
  };
}

export function CommandPalette({ onClose }: { onClose(): void }) {
  const { session, t } = useSignedIn();
  const pages = navGroups(session.permissions).flatMap((group) => group.pages);
  const normalize = useNormalizer();
  const [text, setText] = useState('');
  const [matches, setMatches] = useState<PageEntry[]>(pages);
  // Each new list of matches (typing) puts the selection back on the first.
  const list = useListbox(matches.length, { resetKey: matches, wrap: false });
  const latest = useRef<Promise<PageEntry[]>>(Promise.resolve(pages));

  const labels = pages.map((page) => t(page.label));
  const matchesFor = async (typed: string): Promise<PageEntry[]> => {
    const [query = '', ...normalizedLabels] = await normalize([typed, ...labels]);
    const items: PaletteItem<PageEntry>[] = pages.map((page, i) => ({
      value: page,
      normalizedLabel: normalizedLabels[i] ?? '',
    }));
    return matchPalette(items, query);
  };

  // Typing resets the selection; answers for an older text are dropped.
  useEffect(() => {
    let live = true;
    const run = matchesFor(text);
    latest.current = run;
    run.then(
      (found) => live && setMatches(found),
      () => undefined, // the host's failure shows on the next action
    );
    return () => {
      live = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the pages follow the text's language
  }, [text]);

  const open = (page: PageEntry | undefined) => {
    if (!page) return;
    onClose();
    navigate(page.route);
  };

  const onKeyDown = async (event: KeyboardEvent) => {
    if (list.onArrowKey(event)) return;
    if (event.key === 'Enter') {
      event.preventDefault();
      // The list for the text as typed, even when its answer is still on its way.
      const found = await latest.current;
      open(found[found === matches ? list.active : 0]);
    }
  };

  return (
    <Modal title={t('goTo')} onClose={onClose} placement="top" bare>
      <input
        className="input palette__input"
        maxLength={SEARCH_TEXT_MAX_LENGTH}
        dir="auto"
        placeholder={t('goTo')}
        aria-label={t('goTo')}
        data-autofocus
        value={text}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => void onKeyDown(e)}
        {...list.comboboxProps}
      />
      {matches.length === 0 ? (
        <p className="palette__empty">{t('paletteEmpty')}</p>
      ) : (
        <Listbox
          state={list}
          items={matches}
          itemKey={(page) => page.route}
          onPick={(page: PageEntry) => open(page)}
          label={t('goTo')}
          className="palette__list"
          optionClassName="palette__item"
          highlightOnHover
        >
          {(page) => t(page.label)}
        </Listbox>
      )}
      <p className="palette__hint">{t('paletteHint')}</p>
    </Modal>
  );
}
