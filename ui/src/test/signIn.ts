import { expect } from 'vitest';
// Signs a device user in through the sign-in screen of a rendered application.
import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createElement } from 'react';
import { App } from '../App';

export async function renderSignedIn(userName: string, path = '/login/') {
  window.history.replaceState(null, '', path);
  render(createElement(App));
  fireEvent.click(
    await screen.findByRole('button', { name: new RegExp(userName) }, { timeout: 5000 }),
  );
  const keypad = screen.getByRole('group', { name: new RegExp(userName) });
  for (const key of ['1', '2', '3', '4', 'Enter']) fireEvent.keyDown(keypad, { key });
  await waitFor(() => expect(screen.getByTestId('signed-in-user').textContent).toBe(userName));
}
