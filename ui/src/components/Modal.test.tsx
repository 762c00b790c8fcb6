import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { AppProvider } from '../app/AppProvider';
import { installFakeHost } from '../test/fakeHost';
import { Modal } from './Modal';

function renderModal(props: { locked?: boolean } = {}) {
  installFakeHost({
    'app/boot': () => ({ phase: 'needs-setup', identity: null, message: null, notices: [] }),
    'app/info': () => ({ name: 'Quorvel Shops', version: '0.8.2' }),
  });
  const onClose = vi.fn();
  render(
    <AppProvider>
      <button>behind</button>
      <Modal title="Clôturer" onClose={onClose} footer={<button>last</button>} {...props}>
        <input aria-label="first" data-autofocus defaultValue="120,00" />
      </Modal>
    </AppProvider>,
  );
  return onClose;
}

describe('dialog', () => {
  it('takes the focus and keeps it inside: Tab wraps at both ends', () => {
    renderModal();
    const first = screen.getByLabelText('first');
    const close = screen.getByRole('button', { name: 'Fermer' });
    const last = screen.getByRole('button', { name: 'last' });
    expect(document.activeElement).toBe(first);
    last.focus();
    fireEvent.keyDown(last, { key: 'Tab' });
    expect(document.activeElement).toBe(close);
    fireEvent.keyDown(close, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(last);
  });

  it('closes with Escape or a press outside, unless locked', () => {
    const onClose = renderModal();
    fireEvent.keyDown(screen.getByLabelText('first'), { key: 'Escape' });
    fireEvent.mouseDown(screen.getByRole('dialog').parentElement as HTMLElement);
    fireEvent.mouseDown(screen.getByLabelText('first'));
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('stays open while locked', () => {
    const onClose = renderModal({ locked: true });
    fireEvent.keyDown(screen.getByLabelText('first'), { key: 'Escape' });
    fireEvent.mouseDown(screen.getByRole('dialog').parentElement as HTMLElement);
    expect(onClose).not.toHaveBeenCalled();
  });

  it('opens with its pre-filled field selected, so typing replaces it', () => {
    renderModal();
    const first = screen.getByLabelText<HTMLInputElement>('first');
    expect([first.selectionStart, first.selectionEnd]).toEqual([0, '120,00'.length]);
  });

  it('still closes with Escape when the focus was lost to the page', () => {
    const onClose = renderModal();
    (document.activeElement as HTMLElement).blur();
    expect(document.activeElement).toBe(document.body);
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
