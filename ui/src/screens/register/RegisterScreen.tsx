// The register screen ("/register/"): open this till's register with a float, record cash in
// and out, open the drawer, and close by counting the cash against the expected amount.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import type {
  ManualCashMovement,
  PrintOutcome,
  RegisterReport,
  RegisterSession,
  RegisterSummary,
} from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Button } from '../../components/Button';
import { focusWhenFree } from '../../components/focusWhenFree';
import { parseMoneyText } from '../../components/MoneyInput';
import { Page } from '../../components/Page';
import { Toast } from '../../components/Toast';
import { formatDateTime } from '../../i18n/format';
import { INTL_LOCALE } from '../../i18n/languages';
import { PRINT_ERROR_KEY } from '../../i18n/printErrors';
import { DecimalField } from '../../kit/DecimalField';
import { refuse, useAction } from '../../kit/useAction';
import { useFormErrors } from '../../kit/useFormErrors';
import { CashMovementDialog } from './CashMovementDialog';
import { CloseRegisterDialog } from './CloseRegisterDialog';
import { RegisterReportTable } from './RegisterReportTable';
import { RegisterSummaryTable, type ClosingFigures } from './RegisterSummaryTable';
import './RegisterScreen.css';

interface OpenState {
  session: RegisterSession;
  summary: RegisterSummary;
  report: RegisterReport;
}

// The figures of the last closing made here, kept until the next opening: the drawer and the
// session's takings (read once closed; none when that read failed).
interface LastClosing extends ClosingFigures {
  summary: RegisterSummary;
  registerSessionId: string;
  report: RegisterReport | null;
}

// This till's open register session with its running summary, or null.
async function readRegister(): Promise<OpenState | null> {
  const current = await call('register/getOpenSession', {});
  if (!current) return null;
  const [summary, report] = await Promise.all([
    call('register/summary', { registerSessionId: current.id }),
    call('register/report', { registerSessionId: current.id }),
  ]);
  return { session: current, summary, report };
}

export function RegisterScreen() {
  const { t, errorText, can, store, locale, refreshStatus } = useSignedIn();
  // undefined while the first read runs.
  const [open, setOpen] = useState<OpenState | null | undefined>(undefined);
  const [loadFailure, setLoadFailure] = useState<unknown>(null);
  const [floatText, setFloatText] = useState('');
  const [movement, setMovement] = useState<ManualCashMovement | null>(null);
  const [closing, setClosing] = useState(false);
  const [lastClosing, setLastClosing] = useState<LastClosing | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const floatField = useRef<HTMLInputElement>(null);
  const openingForm = useRef<HTMLFormElement>(null);
  const form = useFormErrors<'openingFloat'>(openingForm);
  // The screen's actions, one at a time; the banner shows the failure of the last one.
  const action = useAction((step: () => Promise<void>) => step());

  // The opening field takes the focus whenever the opening form appears, except right after a
  // closing: the closing's figures keep the focus and the view, for reading and printing.
  const closedSection = useRef<HTMLElement>(null);
  useEffect(() => {
    if (open !== null) return;
    if (lastClosing) {
      closedSection.current?.focus({ preventScroll: true });
      closedSection.current?.scrollIntoView?.({ block: 'start' });
    } else {
      focusWhenFree(floatField.current);
    }
  }, [open, lastClosing]);

  // Read on entry and after every action; the footer's register state follows.
  const [reads, setReads] = useState(0);
  const load = () => setReads((n) => n + 1);
  useEffect(() => {
    let live = true;
    readRegister()
      .then(
        (state) => {
          if (!live) return;
          setOpen(state);
          setLoadFailure(null);
        },
        (error: unknown) => {
          if (!live) return;
          setLoadFailure(error);
          setOpen((state) => state ?? null);
        },
      )
      .finally(() => void refreshStatus());
    return () => {
      live = false;
    };
  }, [reads, refreshStatus]);

  const openRegister = (event: FormEvent) => {
    event.preventDefault();
    void action.run(async () => {
      const text = floatText.trim() === '' ? '0' : floatText;
      const amount = await parseMoneyText(text, store.organization.currency);
      if (amount === null) {
        form.refuse({ openingFloat: true });
        refuse('amount');
      }
      await call('register/open', { openingFloat: amount });
      setFloatText('');
      setLastClosing(null);
      load();
    });
  };

  const openDrawer = () =>
    void action.run(async () => {
      const result = await call('hardware/openCashDrawer', {});
      if (result.code) refuse(PRINT_ERROR_KEY[result.code]);
      if (!result.ok) throw new Error(result.error ?? '');
      setNotice(t('drawerOpened'));
    });

  const closeRegister = (counted: number, note: string | null) =>
    void action.run(async () => {
      try {
        const result = await call('register/close', { countedCash: counted, note });
        const registerSessionId = result.session.id;
        const report = await call('register/report', { registerSessionId }).catch(() => null);
        setLastClosing({
          summary: result.summary,
          counted,
          difference: result.difference,
          registerSessionId,
          report,
        });
        load();
      } finally {
        setClosing(false);
      }
    });

  // The closing slip (X while open, Z once closed) on the receipt printer; the outcome shows
  // as a notice or in the banner.
  const printSlip = (registerSessionId: string) =>
    void action.run(async () => {
      const outcome: PrintOutcome = await call('receipts/printRegisterClosing', {
        registerSessionId,
      });
      if (outcome.code)
        refuse(
          outcome.code === 'NOT_CONFIGURED' ? 'printNoPrinter' : PRINT_ERROR_KEY[outcome.code],
        );
      if (!outcome.ok) throw new Error(outcome.error ?? '');
      setNotice(t('slipPrinted'));
    });

  const failure = action.failure ?? (loadFailure !== null ? errorText(loadFailure) : null);

  return (
    <Page title={t('navRegister')} narrow>
      {failure !== null && !movement && <Alert>{failure}</Alert>}

      {lastClosing && (
        <section
          ref={closedSection}
          tabIndex={-1}
          className="register-card"
          aria-labelledby="register-closed-title"
          data-testid="register-closed"
        >
          <div className="register-card__head">
            <h2 id="register-closed-title" className="register-card__title">
              {t('registerClosedSummary')}
            </h2>
            <Button
              variant="primary"
              disabled={action.busy}
              onClick={() => printSlip(lastClosing.registerSessionId)}
            >
              {t('printClosingSlip')}
            </Button>
          </div>
          {lastClosing.report && <RegisterReportTable report={lastClosing.report} />}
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
          <RegisterReportTable report={open.report} />
          <RegisterSummaryTable summary={open.summary} />
          <div className="register-actions">
            {can('register.cash_movement') && (
              <>
                <Button onClick={() => setMovement('CASH_IN')}>{t('cashIn')}</Button>
                <Button onClick={() => setMovement('CASH_OUT')}>{t('cashOut')}</Button>
              </>
            )}
            <Button onClick={openDrawer}>{t('openDrawer')}</Button>
            {can('register.close') && (
              <Button onClick={() => printSlip(open.session.id)} disabled={action.busy}>
                {t('printReading')}
              </Button>
            )}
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
          ref={openingForm}
          className="register-card"
          onSubmit={openRegister}
          aria-labelledby="register-opening-title"
        >
          <h2 id="register-opening-title" className="register-card__title">
            {t('openRegister')}
          </h2>
          <DecimalField
            label={t('openingFloat')}
            inputRef={floatField}
            name="openingFloat"
            placeholder="0,00"
            value={floatText}
            error={form.invalid('openingFloat') || undefined}
            onChange={(text) => {
              setFloatText(text);
              form.clear('openingFloat');
            }}
          />
          <Button
            type="submit"
            size="lg"
            variant="primary"
            disabled={action.busy || !can('register.open')}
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
          busy={action.busy}
          onClose={() => setClosing(false)}
          onConfirm={closeRegister}
        />
      )}
      {notice && <Toast message={notice} onDone={() => setNotice(null)} />}
    </Page>
  );
}
