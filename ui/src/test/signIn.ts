import { expect } from 'vitest';
// Signs a device user in through the sign-in screen of a rendered application.
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createElement } from 'react';
import { App } from '../App';
import { navigate } from '../app/router';
import type { Route } from '../app/routes';

// `landOn`: a page to open once signed in, instead of the user's landing page.
export async function renderSignedIn(userName: string, path = '/login/', landOn?: Route) {
  window.history.replaceState(null, '', path);
  render(createElement(App));
  fireEvent.click(
    await screen.findByRole('button', { name: new RegExp(userName) }, { timeout: 5000 }),
  );
  const keypad = screen.getByRole('group', { name: new RegExp(userName) });
  for (const key of ['1', '2', '3', '4', 'Enter']) fireEvent.keyDown(keypad, { key });
  await waitFor(() => expect(screen.getByTestId('signed-in-user').textContent).toBe(userName));
  if (landOn) act(() => navigate(landOn));
}
