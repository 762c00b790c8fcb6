// Unit-test set-up: unmount rendered screens and forget stored choices between tests.
import { cleanup, configure } from '@testing-library/react';
import { afterEach } from 'vitest';
import { setSessionToken } from '../bridge/client';

// findBy and waitFor wait for what the screen shows, however long it takes to come; this is
// only when a missing answer fails. The suite runs beside the browser tests and the sanitized
// host, where a screen a few ticks from its answer can take well over the default second.
configure({ asyncUtilTimeout: 10_000 });

afterEach(() => {
  cleanup();
  window.localStorage.clear();
  window.history.replaceState(null, '', '/');
  setSessionToken(null);
});
