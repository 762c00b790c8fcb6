// The PIN keypad: a display with one dot per typed digit and twelve keys ("1"…"9", "C", "0",
// "OK"). While it has the focus the keyboard works too: digits, Backspace, Enter for "OK".
import { forwardRef, type KeyboardEvent } from 'react';
import './PinKeypad.css';

export const PIN_MAX_DIGITS = 8;
export const PIN_MIN_DIGITS = 4;

const KEYS = ['1', '2', '3', '4', '5', '6', '7', '8', '9', 'C', '0', 'OK'] as const;

// The names on the keys that are words, in the interface language.
export interface KeypadTexts {
  clear: string;
  ok: string;
  placeholder: string;
}

export interface PinKeypadProps {
  pin: string;
  onPinChange(pin: string): void;
  // Called by "OK" (or Enter) once at least the minimum number of digits is typed.
  onSubmit(): void;
  busy?: boolean;
  label: string;
  texts: KeypadTexts;
  // A key typed while the keypad may not take digits (no profile chosen yet): the screen says
  // what to do instead of dropping it without a word.
  onRefused?(): void;
}

export const PinKeypad = forwardRef<HTMLDivElement, PinKeypadProps>(function PinKeypad(
  { pin, onPinChange, onSubmit, busy = false, label, texts, onRefused },
  ref,
) {
  const append = (digit: string) => {
    if (busy) {
      onRefused?.();
      return;
    }
    if (pin.length >= PIN_MAX_DIGITS) return;
    onPinChange(pin + digit);
  };
  const complete = pin.length >= PIN_MIN_DIGITS;
  const submit = () => {
    if (!busy && complete) onSubmit();
  };
  const press = (key: (typeof KEYS)[number]) => {
    if (key === 'C') onPinChange('');
    else if (key === 'OK') submit();
    else append(key);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    if (/^[0-9]$/.test(event.key)) append(event.key);
    else if (event.key === 'Backspace') onPinChange(pin.slice(0, -1));
    else if (event.key === 'Enter') submit();
    else if (event.key === 'Escape' || event.key === 'Delete') onPinChange('');
    else return;
    event.preventDefault();
  };

  return (
    <div
      ref={ref}
      className="pin-keypad"
      role="group"
      aria-label={label}
      tabIndex={0}
      onKeyDown={onKeyDown}
    >
      <output
        className="pin-keypad__display"
        dir="ltr"
        aria-live="polite"
        data-testid="pin-display"
      >
        {pin.length > 0 ? (
          <span className="pin-keypad__dots">{'•'.repeat(pin.length)}</span>
        ) : (
          <span className="pin-keypad__placeholder">{texts.placeholder}</span>
        )}
      </output>
      <div className="pin-keypad__keys" dir="ltr">
        {KEYS.map((key) => (
          <button
            key={key}
            type="button"
            tabIndex={-1}
            className={`pin-keypad__key pin-keypad__key--${key === 'OK' ? 'ok' : key === 'C' ? 'clear' : 'digit'}`}
            disabled={key === 'OK' ? busy || !complete : busy}
            onClick={() => press(key)}
          >
            {key === 'C' ? texts.clear : key === 'OK' ? texts.ok : key}
          </button>
        ))}
      </div>
    </div>
  );
});
