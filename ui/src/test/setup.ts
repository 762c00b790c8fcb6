// Unit-test set-up: unmount rendered screens and forget stored choices between tests.
import { cleanup } from '@testing-library/react';
import { afterEach } from 'vitest';
import { setSessionToken } from '../bridge/client';

afterEach(() => {
  cleanup();
  window.localStorage.clear();
  window.history.replaceState(null, '', '/');
  setSessionToken(null);
});
