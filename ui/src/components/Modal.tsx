// A dialog: title, scrolling content and an optional footer of buttons at the end. The focus
// stays inside while it is open (Tab wraps), Escape or a press outside closes it, and the
// focus returns to where it was when it closes.
import {
  useEffect,
  useId,
  useLayoutEffect,
  useRef,
  type KeyboardEvent,
  type ReactNode,
} from 'react';
import { useApp } from '../app/appState';
import './Modal.css';

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

export interface ModalProps {
  title: ReactNode;
  onClose(): void;
  children: ReactNode;
  footer?: ReactNode;
  // Closing refused (a running operation must finish first).
  locked?: boolean;
  size?: 'sm' | 'md';
  // Placed near the top of the window instead of the centre (the command palette).
  placement?: 'center' | 'top';
  // Shown instead of the title bar (the palette has its own input there).
  bare?: boolean;
}

export function Modal({
  title,
  onClose,
  children,
  footer,
  locked = false,
  size = 'md',
  placement = 'center',
  bare = false,
}: ModalProps) {
  const { t } = useApp();
  const panel = useRef<HTMLDivElement>(null);
  const titleId = useId();

  // Before the first paint, so that keys typed right after opening land inside.
  useLayoutEffect(() => {
    const previous = document.activeElement as HTMLElement | null;
    const root = panel.current;
    const wanted =
      root?.querySelector<HTMLElement>('[data-autofocus]') ??
      root?.querySelector<HTMLElement>(FOCUSABLE) ??
      root;
    wanted?.focus();
    // A pre-filled field opens selected: what the user types replaces it.
    if (wanted instanceof HTMLInputElement) wanted.select();
    return () => previous?.focus?.();
  }, []);

  // The focus never leaves an open dialog: when the element holding it goes away (a button
  // replaced by another), the dialog takes it back, and Escape still closes the topmost one.
  const closeRef = useRef({ onClose, locked });
  useLayoutEffect(() => {
    closeRef.current = { onClose, locked };
  });
  useEffect(() => {
    const isTopmost = () => {
      const open = document.querySelectorAll('[aria-modal="true"]');
      return open[open.length - 1] === panel.current;
    };
    const onDocumentKey = (event: globalThis.KeyboardEvent) => {
      const root = panel.current;
      if (!root || !isTopmost() || root.contains(document.activeElement)) return;
      if (event.key === 'Escape') {
        event.preventDefault();
        if (!closeRef.current.locked) closeRef.current.onClose();
      } else if (event.key === 'Tab') {
        event.preventDefault();
        (root.querySelector<HTMLElement>(FOCUSABLE) ?? root).focus();
      }
    };
    const onFocusOut = (event: FocusEvent) => {
      if (event.relatedTarget !== null) return;
      window.setTimeout(() => {
        const root = panel.current;
        if (root && isTopmost() && !root.contains(document.activeElement)) root.focus();
      }, 0);
    };
    const root = panel.current;
    document.addEventListener('keydown', onDocumentKey);
    root?.addEventListener('focusout', onFocusOut);
    return () => {
      document.removeEventListener('keydown', onDocumentKey);
      root?.removeEventListener('focusout', onFocusOut);
    };
  }, []);

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Escape') {
      event.stopPropagation();
      if (!locked) onClose();
      return;
    }
    if (event.key !== 'Tab' || !panel.current) return;
    const items = [...panel.current.querySelectorAll<HTMLElement>(FOCUSABLE)];
    const first = items[0];
    const last = items.at(-1);
    if (!first || !last) {
      event.preventDefault();
      return;
    }
    if (event.shiftKey && document.activeElement === first) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && document.activeElement === last) {
      event.preventDefault();
      first.focus();
    }
  };

  return (
    <div
      className={`modal modal--${placement}`}
      onMouseDown={(event) => {
        if (event.target === event.currentTarget && !locked) onClose();
      }}
    >
      <div
        ref={panel}
        className={`modal__panel modal__panel--${size}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        onKeyDown={onKeyDown}
      >
        {bare ? (
          <span id={titleId} className="visually-hidden">
            {title}
          </span>
        ) : (
          <header className="modal__head">
            <h2 id={titleId} className="modal__title">
              {title}
            </h2>
            <button
              type="button"
              className="modal__close"
              aria-label={t('close')}
              title={t('close')}
              disabled={locked}
              onClick={onClose}
            >
              ×
            </button>
          </header>
        )}
        <div className="modal__body">{children}</div>
        {footer && <footer className="modal__foot">{footer}</footer>}
      </div>
    </div>
  );
}
