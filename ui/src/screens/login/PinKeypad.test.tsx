import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { PinKeypad } from './PinKeypad';

function Keypad({ busy = false, onSubmit = () => {} }: { busy?: boolean; onSubmit?(): void }) {
  const [pin, setPin] = useState('');
  return (
    <PinKeypad
      label="PIN"
      texts={{ clear: 'C', ok: 'OK', placeholder: 'PIN' }}
      pin={pin}
      onPinChange={setPin}
      onSubmit={onSubmit}
      busy={busy}
    />
  );
}

const display = () => screen.getByTestId('pin-display').textContent;
const press = (...keys: string[]) => {
  for (const key of keys) fireEvent.click(screen.getByRole('button', { name: key }));
};

describe('PIN keypad', () => {
  it('shows one dot per digit, the placeholder when empty, and C clears', () => {
    render(<Keypad />);
    expect(display()).toBe('PIN');
    press('1', '2', '3');
    expect(display()).toBe('•••');
    press('C');
    expect(display()).toBe('PIN');
  });

  it('keeps at most eight digits', () => {
    const onSubmit = vi.fn();
    render(<Keypad onSubmit={onSubmit} />);
    press('1', '2', '3', '4', '5', '6', '7', '8', '9');
    expect(display()).toBe('••••••••');
  });

  it('OK signs in only from four digits on', () => {
    const onSubmit = vi.fn();
    render(<Keypad onSubmit={onSubmit} />);
    press('1', '2', '3', 'OK');
    expect(onSubmit).not.toHaveBeenCalled();
    press('4', 'OK');
    expect(onSubmit).toHaveBeenCalledTimes(1);
  });

  it('takes digits, Backspace and Enter from the keyboard while focused', () => {
    const onSubmit = vi.fn();
    render(<Keypad onSubmit={onSubmit} />);
    const keypad = screen.getByRole('group', { name: 'PIN' });
    for (const key of ['4', '2', '7', '9', '5']) fireEvent.keyDown(keypad, { key });
    fireEvent.keyDown(keypad, { key: 'a' });
    expect(display()).toBe('•••••');
    fireEvent.keyDown(keypad, { key: 'Backspace' });
    fireEvent.keyDown(keypad, { key: 'Backspace' });
    fireEvent.keyDown(keypad, { key: 'Enter' });
    expect(display()).toBe('•••');
    expect(onSubmit).not.toHaveBeenCalled();
    fireEvent.keyDown(keypad, { key: '0' });
    fireEvent.keyDown(keypad, { key: 'Enter' });
    expect(onSubmit).toHaveBeenCalledTimes(1);
  });

  it('ignores digits while a sign-in runs', () => {
    render(<Keypad busy />);
    fireEvent.keyDown(screen.getByRole('group', { name: 'PIN' }), { key: '5' });
    press('6');
    expect(display()).toBe('PIN');
  });
});
