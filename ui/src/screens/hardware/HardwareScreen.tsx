// The hardware screen ("/hardware/"): sets up and tests this till's scanner, receipt printer,
// cash drawer and label printer on a working copy of its hardware profile; every test runs with
// the copy on screen, and "Save" stores it for every other screen.
import { useCallback, useEffect, useState } from 'react';
import { useSignedIn } from '../../app/appState';
import { call } from '../../bridge/client';
import type {
  HardwareDefaults,
  HardwareProfile,
  PrinterInfo,
  PrintingHost,
  PrintResult,
  ProbeResult,
} from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Badge } from '../../components/Badge';
import { Button } from '../../components/Button';
import { Checkbox } from '../../components/Checkbox';
import { Page } from '../../components/Page';
import { useAction } from '../../kit/useAction';
import { HardwareSection } from './HardwareSection';
import { DEFAULT_PORT, saveProblem, withReceiptPrinter } from './hardwareForm';
import { LabelPrinterSection } from './LabelPrinterSection';
import { PrintResultLine } from './PrintResultLine';
import { ReceiptPrinterSection } from './ReceiptPrinterSection';
import { ScannerTest } from './ScannerTest';
import './HardwareScreen.css';

export const SAVED_SHOWN_MS = 2000;

interface Loaded {
  working: HardwareProfile;
  defaults: HardwareDefaults;
  host: PrintingHost;
}

type SaveStatus = { ok: true } | { ok: false; text: string } | null;

export function HardwareScreen() {
  const { t, errorText } = useSignedIn();
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [loadFailure, setLoadFailure] = useState<string | null>(null);
  const [printers, setPrinters] = useState<PrinterInfo[]>([]);
  const [receiptResult, setReceiptResult] = useState<PrintResult | null>(null);
  const [probeResult, setProbeResult] = useState<ProbeResult | null>(null);
  const [drawerResult, setDrawerResult] = useState<PrintResult | null>(null);
  const [labelResult, setLabelResult] = useState<PrintResult | null>(null);
  const [saveStatus, setSaveStatus] = useState<SaveStatus>(null);
  const test = useAction((step: () => Promise<void>) => step());

  const reloadPrinters = useCallback(() => {
    call('hardware/listPrinters', {}).then(
      (list) => setPrinters(list.printers),
      () => setPrinters([]),
    );
  }, []);

  useEffect(() => {
    let live = true;
    Promise.all([
      call('hardware/getProfile', {}),
      call('hardware/defaults', {}),
      call('hardware/printingHost', {}),
    ]).then(
      ([working, defaults, host]) => live && setLoaded({ working, defaults, host }),
      (error: unknown) => live && setLoadFailure(errorText(error)),
    );
    reloadPrinters();
    return () => {
      live = false;
    };
  }, [errorText, reloadPrinters]);

  // "Saved" goes away after a moment; a refusal stays until the next try.
  useEffect(() => {
    if (!saveStatus?.ok) return;
    const timer = window.setTimeout(() => setSaveStatus(null), SAVED_SHOWN_MS);
    return () => window.clearTimeout(timer);
  }, [saveStatus]);

  const working = loaded?.working;
  const setWorking = (profile: HardwareProfile) =>
    setLoaded((state) => (state ? { ...state, working: profile } : state));

  const save = useCallback(async () => {
    if (!working) return;
    const problem = saveProblem(working);
    if (problem) {
      const text =
        problem === 'receiptAddress' ? `${t('receiptPrinter')} : ${t('ipAddress')} ?` : t(problem);
      setSaveStatus({ ok: false, text });
      return;
    }
    try {
      const stored = await call('hardware/setProfile', { profile: working });
      setWorking(stored);
      setSaveStatus({ ok: true });
    } catch (error) {
      setSaveStatus({ ok: false, text: errorText(error) });
    }
  }, [working, t, errorText]);

  // Ctrl+S saves from anywhere on the page.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 's') {
        event.preventDefault();
        void save();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [save]);

  if (!loaded || !working) {
    return (
      <Page title={t('hardwareTitle')}>
        {loadFailure ? <Alert>{loadFailure}</Alert> : <p>{t('loading')}</p>}
      </Page>
    );
  }

  const receipt = working.receiptPrinter ?? null;
  const label = working.labelPrinter ?? null;
  const drawerReady = working.cashDrawer.enabled;

  return (
    <Page
      title={t('hardwareTitle')}
      actions={
        <>
          {saveStatus &&
            (saveStatus.ok ? (
              <Badge tone="ok">{t('saved')}</Badge>
            ) : (
              <span className="hardware-save-failure" role="alert">
                <Badge tone="danger">{saveStatus.text}</Badge>
              </span>
            ))}
          <Button variant="primary" keyHint={t('hwSaveShortcut')} onClick={() => void save()}>
            {t('save')}
          </Button>
        </>
      }
    >
      {!loaded.host.window && <Alert tone="warn">{t('hwServeNote')}</Alert>}
      {test.failure && <Alert>{test.failure}</Alert>}
      <div className="hardware-sections">
        <ScannerTest />
        <ReceiptPrinterSection
          settings={receipt}
          printers={printers}
          busy={test.busy}
          testResult={receiptResult}
          probeResult={probeResult}
          onReloadPrinters={reloadPrinters}
          onEnable={(on) =>
            setWorking(
              on
                ? withReceiptPrinter(working, receipt ?? loaded.defaults.receiptPrinter, printers)
                : { ...working, receiptPrinter: null },
            )
          }
          onChange={(settings) => setWorking({ ...working, receiptPrinter: settings })}
          onTest={() =>
            void test.run(async () => {
              setReceiptResult(await call('hardware/testReceiptPrinter', { settings: receipt }));
            })
          }
          onProbe={() =>
            void test.run(async () => {
              setProbeResult(
                await call('hardware/probe', {
                  host: (receipt?.host ?? '').trim(),
                  port: receipt?.port ?? DEFAULT_PORT,
                }),
              );
            })
          }
        />
        <HardwareSection
          title={t('cashDrawer')}
          status={
            <Checkbox
              name="drawerEnabled"
              checked={drawerReady}
              onChange={(enabled) => setWorking({ ...working, cashDrawer: { enabled } })}
            >
              {t('enabled')}
            </Checkbox>
          }
        >
          <p className="hardware-hint">
            {'RJ11/RJ12 → '}
            {t('receiptPrinter')}
            {' (ESC p)'}
          </p>
          <div className="hardware-actions">
            <Button
              disabled={!drawerReady || test.busy}
              onClick={() =>
                void test.run(async () => {
                  setDrawerResult(await call('hardware/testCashDrawer', { profile: working }));
                })
              }
            >
              {t('openDrawer')}
            </Button>
          </div>
          <PrintResultLine result={drawerResult} />
        </HardwareSection>
        <LabelPrinterSection
          settings={label}
          presets={loaded.defaults.labelPresets}
          printers={printers}
          busy={test.busy}
          testResult={labelResult}
          onReloadPrinters={reloadPrinters}
          onEnable={(on) =>
            setWorking({
              ...working,
              labelPrinter: on ? (label ?? loaded.defaults.labelPrinter) : null,
            })
          }
          onChange={(settings) => setWorking({ ...working, labelPrinter: settings })}
          onTest={() =>
            void test.run(async () => {
              setLabelResult(await call('hardware/testLabelPrinter', { settings: label }));
            })
          }
        />
      </div>
    </Page>
  );
}
