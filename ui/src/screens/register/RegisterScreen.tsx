// The register screen ("/register/"): open this till's register with a float, record cash in
// and out, open the drawer, and close by counting the cash against the expected amount.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import type {
  ManualCashMovement,
  RegisterSession,
  RegisterSummary,
} from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Button } from '../../components/Button';
import { Field } from '../../components/Field';
import { focusWhenFree } from '../../components/focusWhenFree';
import { MoneyInput, parseMoneyText } from '../../components/MoneyInput';
import { Page } from '../../components/Page';
import { Toast } from '../../components/Toast';
import { formatDateTime } from '../../i18n/format';
import { INTL_LOCALE } from '../../i18n/languages';
import { PRINT_ERROR_KEY } from '../../i18n/printErrors';
import { CashMovementDialog } from './CashMovementDialog';
import { CloseRegisterDialog } from './CloseRegisterDialog';
import { RegisterSummaryTable, type ClosingFigures } from './RegisterSummaryTable';
import './RegisterScreen.css';

interface OpenState {
  session: RegisterSession;
  summary: RegisterSummary;
}

// The figures of the last closing made here, kept until the next opening.
interface LastClosing extends ClosingFigures {
  summary: RegisterSummary;
}

// This till's open register session with its running summary, or null.
async function readRegister(): Promise<OpenState | null> {
  const current = await call('register/getOpenSession', {});
  if (!current) return null;
  const summary = await call('register/summary', { registerSessionId: current.id });
  return { session: current, summary };
}

export function RegisterScreen() {
  const { t, errorText, session, store, locale, refreshStatus } = useSignedIn();
  const can = (permission: string) => session.permissions.includes(permission);
  // undefined while the first read runs.
  const [open, setOpen] = useState<OpenState | null | undefined>(undefined);
  const [failure, setFailure] = useState<unknown>(null);
  const [floatText, setFloatText] = useState('');
  const [floatInvalid, setFloatInvalid] = useState(false);
  const [busy, setBusy] = useState(false);
  const [movement, setMovement] = useState<ManualCashMovement | null>(null);
  const [closing, setClosing] = useState(false);
  const [lastClosing, setLastClosing] = useState<LastClosing | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const floatField = useRef<HTMLInputElement>(null);

  // The opening field takes the focus whenever the opening form appears.
  useEffect(() => {
    if (open === null) focusWhenFree(floatField.current);
  }, [open]);

  // Read on entry and after every action; the footer's register state follows.
  const [reads, setReads] = useState(0);
  const load = () => setReads((n) => n + 1);
  useEffect(() => {
    let live = true;
    readRegister()
      .then(
        (state) => live && setOpen(state),
        (error: unknown) => {
          if (!live) return;
          setFailure(error);
          setOpen((state) => state ?? null);
        },
      )
      .finally(() => void refreshStatus());
    return () => {
      live = false;
    };
  }, [reads, refreshStatus]);

  const openRegister = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    setBusy(true);
    setFailure(null);
    try {
      const text = floatText.trim() === '' ? '0' : floatText;
      const amount = await parseMoneyText(text, store.organization.currency);
      if (amount === null) {
        setFloatInvalid(true);
        setFailure(t('amount'));
        return;
      }
      await call('register/open', { openingFloat: amount });
      setFloatText('');
      setFloatInvalid(false);
      setLastClosing(null);
      load();
    } catch (error) {
      setFailure(error);
    } finally {
      setBusy(false);
    }
  };

  const openDrawer = async () => {
    setFailure(null);
    try {
      const result = await call('hardware/openCashDrawer', {});
      if (result.ok) setNotice(t('drawerOpened'));
      else setFailure(result.code ? t(PRINT_ERROR_KEY[result.code]) : (result.error ?? ''));
    } catch (error) {
      setFailure(error);
    }
  };

  const failureText = typeof failure === 'string' ? failure : errorText(failure);

  return (
    <Page title={t('navRegister')} narrow>
      {failure !== null && !movement && <Alert>{failureText}</Alert>}

      {lastClosing && (
        <section className="register-card" aria-labelledby="register-closed-title">
          <h2 id="register-closed-title" className="register-card__title">
            {t('registerClosedSummary')}
          </h2>
          <RegisterSummaryTable summary={lastClosing.summary} closing={lastClosing} />
        </section>
      )}

      {open === undefined ? (
        <p className="register-loading">{t('loading')}</p>
      ) : open ? (
        <section className="register-card" aria-labelledby="register-open-title">
          <div className="register-card__head">
            <h2 id="register-open-title" className="register-card__title register-card__title--ok">
              {'● '}
              {t('registerOpen')}
            </h2>
            <span className="register-card__since">
              {t('openedAt')}{' '}
              {formatDateTime(
                open.session.openedAt,
                INTL_LOCALE[locale],
                store.organization.timezone,
              )}
            </span>
          </div>
          <RegisterSummaryTable summary={open.summary} />
          <div className="register-actions">
            {can('register.cash_movement') && (
              <>
                <Button onClick={() => setMovement('CASH_IN')}>{t('cashIn')}</Button>
                <Button onClick={() => setMovement('CASH_OUT')}>{t('cashOut')}</Button>
              </>
            )}
            <Button onClick={() => void openDrawer()}>{t('openDrawer')}</Button>
            <span className="register-actions__gap" />
            <Button
              size="lg"
              variant="primary"
              disabled={!can('register.close')}
              onClick={() => setClosing(true)}
            >
              {t('closeRegister')}
            </Button>
          </div>
        </section>
      ) : (
        <form
          className="register-card"
          onSubmit={(e) => void openRegister(e)}
          aria-labelledby="register-opening-title"
        >
          <h2 id="register-opening-title" className="register-card__title">
            {t('openRegister')}
          </h2>
          <Field label={t('openingFloat')} invalid={floatInvalid}>
            {(control) => (
              <MoneyInput
                {...control}
                ref={floatField}
                name="openingFloat"
                placeholder="0,00"
                value={floatText}
                invalid={floatInvalid}
                onChange={(text) => {
                  setFloatText(text);
                  setFloatInvalid(false);
                }}
              />
            )}
          </Field>
          <Button
            type="submit"
            size="lg"
            variant="primary"
            disabled={busy || !can('register.open')}
          >
            {t('openRegister')}
          </Button>
        </form>
      )}

      {movement && (
        <CashMovementDialog
          type={movement}
          onClose={() => setMovement(null)}
          onDone={() => {
            setMovement(null);
            load();
          }}
        />
      )}
      {closing && open && (
        <CloseRegisterDialog
          expected={open.summary.expected}
          onClose={() => setClosing(false)}
          onFailed={(error) => {
            setClosing(false);
            setFailure(error);
          }}
          onClosed={(result, counted) => {
            setClosing(false);
            setLastClosing({ summary: result.summary, counted, difference: result.difference });
            load();
          }}
        />
      )}
      {notice && <Toast message={notice} onDone={() => setNotice(null)} />}
    </Page>
  );
}
