// The inactivity lock: a signed-in session is dropped after 15 minutes without a key press or
// pointer press anywhere in the window, checked every 30 seconds.
import { useEffect, useRef } from 'react';

export const INACTIVITY_LIMIT_MS = 900_000;
export const INACTIVITY_CHECK_MS = 30_000;

// While a session exists, calls `lock` once the last key or pointer press is more than the
// limit ago. The check and the last-activity time restart whenever the session changes.
export function useInactivityLock(session: object | null, lock: () => void): void {
  const lastActivity = useRef(0);
  const lockRef = useRef(lock);
  useEffect(() => {
    lockRef.current = lock;
  }, [lock]);

  useEffect(() => {
    if (!session) return;
    lastActivity.current = Date.now();
    const touch = () => {
      lastActivity.current = Date.now();
    };
    window.addEventListener('keydown', touch, true);
    window.addEventListener('pointerdown', touch, true);
    const timer = window.setInterval(() => {
      if (Date.now() - lastActivity.current > INACTIVITY_LIMIT_MS) lockRef.current();
    }, INACTIVITY_CHECK_MS);
    return () => {
      window.removeEventListener('keydown', touch, true);
      window.removeEventListener('pointerdown', touch, true);
      window.clearInterval(timer);
    };
  }, [session]);
}
