// The sign-in screen ("/login/"): the device's users pick their profile and type their PIN on
// the keypad, or sign in with e-mail and password; then the till opens.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { useApp } from '../../app/appState';
import { HomeRedirect } from '../../app/HomeRedirect';
import { landingRoute } from '../../app/navigation';
import { Redirect, navigate } from '../../app/router';
import { call } from '../../bridge/client';
import type { DeviceUser, SignInResult } from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Button } from '../../components/Button';
import { Field } from '../../components/Field';
import { LanguageSwitcher } from '../../components/LanguageSwitcher';
import { ProductLockup } from '../../components/ProductLockup';
import { Splash } from '../../components/Splash';
import { Spinner } from '../../components/Spinner';
import { ROLES, type Role } from '../../bridge/operations.generated';
import type { MessageKey } from '../../i18n/messages';
import { useAction } from '../../kit/useAction';
import { PinKeypad } from './PinKeypad';
import './LoginScreen.css';

export function LoginScreen() {
  const { boot, session } = useApp();
  if (boot.phase === 'needs-setup') return <Redirect to="/setup/" />;
  if (boot.phase !== 'ready') return <Splash />;
  if (session) return <HomeRedirect />;
  return <LoginPanel />;
}

type Mode = 'pin' | 'password';

const ROLE_KEY: Record<Role, MessageKey> = {
  OWNER: 'roleOWNER',
  MANAGER: 'roleMANAGER',
  CASHIER: 'roleCASHIER',
};

function isRole(role: string): role is Role {
  return (ROLES as readonly string[]).includes(role);
}

function initials(name: string): string {
  const words = name.trim().split(/\s+/).filter(Boolean);
  return words
    .slice(0, 2)
    .map((w) => w[0]?.toUpperCase() ?? '')
    .join('');
}

function LoginPanel() {
  const { t, errorText, signIn } = useApp();
  const [users, setUsers] = useState<DeviceUser[] | null>(null);
  const [mode, setMode] = useState<Mode>('pin');
  const [chosen, setChosen] = useState<DeviceUser | null>(null);
  const [pin, setPin] = useState('');
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  // The device users could not be read: shown until a sign-in is tried.
  const [listFailure, setListFailure] = useState<unknown>(null);
  const keypad = useRef<HTMLDivElement>(null);
  // What to do next, said when a digit came before a profile was chosen.
  const [hint, setHint] = useState<MessageKey | null>(null);

  // A failed attempt clears the typed PIN (a locked identifier also reads as invalid
  // credentials, from the host).
  const attempt = useAction(async (signInCall: () => Promise<SignInResult>) => {
    setListFailure(null);
    try {
      const result = await signInCall();
      await signIn(result);
      navigate(landingRoute(result.session.permissions) ?? '/');
    } catch (error) {
      setPin('');
      throw error;
    }
  });
  const busy = attempt.busy;

  useEffect(() => {
    let live = true;
    call('auth/listDeviceUsers', {}).then(
      (list) => {
        if (!live) return;
        setUsers(list);
        const withPin = list.filter((u) => u.hasPin);
        if (withPin.length === 0) setMode('password');
        // A shop with one profile has nothing to choose: the keypad is ready at once.
        if (withPin.length === 1 && withPin[0]) setChosen(withPin[0]);
      },
      (error: unknown) => {
        if (!live) return;
        setUsers([]);
        setMode('password');
        setListFailure(error);
      },
    );
    return () => {
      live = false;
    };
  }, []);

  // The keypad holds the focus in PIN mode (digits typed before a profile is chosen are
  // answered with what to do) and takes it back after each attempt.
  useEffect(() => {
    if (mode === 'pin' && users !== null && !busy) keypad.current?.focus();
  }, [mode, chosen, busy, users]);

  const pinUsers = users?.filter((u) => u.hasPin) ?? [];
  const failure = attempt.failure ?? (listFailure !== null ? errorText(listFailure) : null);

  // Choosing the profile already chosen changes nothing: the typed digits and the keypad's
  // focus stay.
  const choose = (user: DeviceUser) => {
    if (chosen?.id === user.id) {
      keypad.current?.focus();
      return;
    }
    setChosen(user);
    setPin('');
    setHint(null);
    attempt.clear();
    setListFailure(null);
  };

  const roleText = (role: string) => (isRole(role) ? t(ROLE_KEY[role]) : role);

  const submitPassword = (event: FormEvent) => {
    event.preventDefault();
    if (busy || email.trim() === '' || password === '') return;
    void attempt.run(() => call('auth/login', { email, password }));
  };

  const switchMode = (next: Mode) => {
    setMode(next);
    attempt.clear();
    setListFailure(null);
    setPin('');
  };

  return (
    <main className={mode === 'password' ? 'login login--narrow' : 'login'}>
      <header className="login__header">
        <ProductLockup />
        <LanguageSwitcher />
      </header>
      <section className="login__card" aria-busy={busy || users === null}>
        <h1 className="login__title">{t('loginTitle')}</h1>
        {/* One slot of fixed height for the running sign-in or its failure: nothing moves. */}
        <div className="login__status" aria-live="polite">
          {busy ? (
            <span className="login__busy">
              <Spinner label={t('signingIn')} />
              {t('signingIn')}
            </span>
          ) : (
            (failure !== null && <Alert>{failure}</Alert>) ||
            (mode === 'pin' && users !== null && (
              <p className="login__hint" data-testid="login-hint">
                {t(hint ?? (chosen ? 'typeYourPin' : 'chooseProfileFirst'))}
              </p>
            ))
          )}
        </div>
        {users === null ? (
          <p className="login__loading">{t('loading')}</p>
        ) : mode === 'pin' ? (
          <div className="login__pin">
            <div className="login__users">
              <h2 className="login__subtitle">{t('chooseUser')}</h2>
              <div className="login__user-grid">
                {pinUsers.map((user) => (
                  <button
                    key={user.id}
                    type="button"
                    className="user-tile"
                    aria-pressed={chosen?.id === user.id}
                    // The keypad keeps the focus (a tap on a tile must not steal the digits
                    // typed next).
                    onMouseDown={(event) => event.preventDefault()}
                    onClick={() => choose(user)}
                    disabled={busy}
                  >
                    <span className="user-tile__avatar" aria-hidden="true">
                      {initials(user.name)}
                    </span>
                    <span className="user-tile__text">
                      <span className="user-tile__name" dir="auto">
                        {user.name}
                      </span>
                      <span className="user-tile__role">{roleText(user.role)}</span>
                    </span>
                  </button>
                ))}
              </div>
            </div>
            {/* Shown from the start (inert until a profile is chosen) so nothing jumps. */}
            <div className="login__keypad">
              <PinKeypad
                ref={keypad}
                label={chosen ? `${t('pinPlaceholder')} · ${chosen.name}` : t('pinPlaceholder')}
                texts={{
                  clear: t('keypadClear'),
                  ok: t('keypadOk'),
                  placeholder: t('pinPlaceholder'),
                }}
                pin={pin}
                onPinChange={setPin}
                busy={busy || !chosen}
                onRefused={() => !chosen && setHint('chooseProfileFirst')}
                onSubmit={() => {
                  if (chosen) {
                    void attempt.run(() => call('auth/loginWithPin', { userId: chosen.id, pin }));
                  }
                }}
              />
            </div>
            <button
              type="button"
              className="link-button login__switch"
              onClick={() => switchMode('password')}
            >
              {t('loginWithPassword')}
            </button>
          </div>
        ) : (
          <form className="login__password" onSubmit={submitPassword}>
            <Field label={t('email')} required>
              {(control) => (
                <input
                  {...control}
                  className="input"
                  type="email"
                  name="email"
                  dir="ltr"
                  autoComplete="username"
                  autoFocus
                  value={email}
                  onChange={(e) => setEmail(e.target.value)}
                />
              )}
            </Field>
            <Field label={t('password')} required>
              {(control) => (
                <input
                  {...control}
                  className="input"
                  type="password"
                  name="password"
                  dir="ltr"
                  autoComplete="current-password"
                  value={password}
                  onChange={(e) => setPassword(e.target.value)}
                />
              )}
            </Field>
            <Button
              type="submit"
              variant="primary"
              size="lg"
              block
              disabled={busy || email.trim() === '' || password === ''}
            >
              {t('login')}
            </Button>
            {pinUsers.length > 0 && (
              <button
                type="button"
                className="link-button login__switch"
                onClick={() => switchMode('pin')}
              >
                {t('loginWithPin')}
              </button>
            )}
          </form>
        )}
      </section>
    </main>
  );
}
