// The receipt printer of the working profile: on or off, how it is reached and what it prints,
// with the test receipt and, for a network printer, the connection probe.
import { useSignedIn } from '../../app/appState';
import type {
  GraphicsMode,
  PrinterConnection,
  PrinterInfo,
  PrintResult,
  ProbeResult,
  ReceiptPrinterSettings,
  ReceiptProtocol,
} from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Button } from '../../components/Button';
import { Checkbox } from '../../components/Checkbox';
import { Field } from '../../components/Field';
import { Input } from '../../components/Input';
import { Select } from '../../components/Select';
import { HardwareSection } from './HardwareSection';
import { DEFAULT_PORT, isGenericDriver, numberOr, withAddress, withProtocol } from './hardwareForm';
import { PrinterField } from './PrinterField';
import { PrintResultLine } from './PrintResultLine';

export function ReceiptPrinterSection({
  settings,
  printers,
  onEnable,
  onChange,
  onReloadPrinters,
  onTest,
  onProbe,
  busy,
  testResult,
  probeResult,
}: {
  settings: ReceiptPrinterSettings | null;
  printers: readonly PrinterInfo[];
  onEnable(on: boolean): void;
  onChange(settings: ReceiptPrinterSettings): void;
  onReloadPrinters(): void;
  onTest(): void;
  onProbe(): void;
  busy: boolean;
  testResult: PrintResult | null;
  probeResult: ProbeResult | null;
}) {
  const { t } = useSignedIn();
  const status = (
    <Checkbox name="receiptEnabled" checked={settings !== null} onChange={onEnable}>
      {t('enabled')}
    </Checkbox>
  );
  if (!settings) {
    return (
      <HardwareSection title={t('receiptPrinter')} status={status}>
        <p className="hardware-hint">{t('escposModeHint')}</p>
      </HardwareSection>
    );
  }
  const set = (patch: Partial<ReceiptPrinterSettings>) => onChange({ ...settings, ...patch });
  const escpos = settings.protocol === 'ESC_POS';
  const network = settings.connection === 'NETWORK';
  const chosen = printers.find((p) => p.name === settings.name);
  return (
    <HardwareSection title={t('receiptPrinter')} status={status}>
      <div className="hardware-grid">
        <Field label={t('protocol')} hint={escpos ? t('escposModeHint') : t('driverModeHint')}>
          {(props) => (
            <Select
              {...props}
              name="protocol"
              value={settings.protocol}
              onChange={(e) => onChange(withProtocol(settings, e.target.value as ReceiptProtocol))}
            >
              <option value="ESC_POS">ESC/POS</option>
              <option value="DRIVER">{t('hwDriver')}</option>
            </Select>
          )}
        </Field>
        <Field label={t('connection')}>
          {(props) => (
            <Select
              {...props}
              name="connection"
              value={settings.connection}
              onChange={(e) => set({ connection: e.target.value as PrinterConnection })}
            >
              {escpos ? (
                <>
                  <option value="WINDOWS_RAW">{t('hwConnRaw')}</option>
                  <option value="NETWORK">{t('hwConnNetwork')}</option>
                </>
              ) : (
                <option value="WINDOWS_DRIVER">{t('hwDriver')}</option>
              )}
            </Select>
          )}
        </Field>
        <Field label={t('paperWidth')}>
          {(props) => (
            <Select
              {...props}
              name="paperWidth"
              value={settings.paperWidth}
              onChange={(e) => set({ paperWidth: Number(e.target.value) })}
            >
              <option value={80}>80 mm</option>
              <option value={58}>58 mm</option>
            </Select>
          )}
        </Field>
        {network ? (
          <div className="hardware-address">
            <Field label={t('ipAddress')}>
              {(props) => (
                <Input
                  {...props}
                  name="ipAddress"
                  kind="code"
                  placeholder="192.168.1.50"
                  value={settings.host ?? ''}
                  onChange={(e) => onChange(withAddress(settings, e.target.value))}
                />
              )}
            </Field>
            <Field label={t('port')}>
              {(props) => (
                <Input
                  {...props}
                  name="port"
                  kind="code"
                  inputMode="numeric"
                  className="hardware-port"
                  value={String(settings.port)}
                  onChange={(e) => set({ port: numberOr(e.target.value, DEFAULT_PORT) })}
                />
              )}
            </Field>
          </div>
        ) : (
          <PrinterField
            name="printerName"
            value={settings.name}
            printers={printers}
            onChange={(name) => set({ name })}
            onReload={onReloadPrinters}
          />
        )}
        {escpos && (
          <Field label={t('hwCodePage')} hint={t('hwCodePageHint')}>
            {(props) => (
              <Input
                {...props}
                name="codePage"
                kind="code"
                inputMode="numeric"
                value={String(settings.codePage)}
                onChange={(e) => set({ codePage: numberOr(e.target.value, 0) })}
              />
            )}
          </Field>
        )}
        <Field
          label={t('graphicsMode')}
          hint={escpos ? t('graphicsEscposHint') : t('graphicsDriverHint')}
        >
          {(props) => (
            <Select
              {...props}
              name="graphicsMode"
              value={settings.graphics ?? 'auto'}
              onChange={(e) => set({ graphics: e.target.value as GraphicsMode })}
            >
              <option value="auto">{t('graphicsAuto')}</option>
              <option value="always">{t('graphicsAlways')}</option>
              <option value="never">{t('graphicsNever')}</option>
            </Select>
          )}
        </Field>
      </div>
      {!escpos && isGenericDriver(chosen) && <Alert tone="warn">{t('genericDriverWarn')}</Alert>}
      <div className="hardware-checks">
        <Checkbox checked={settings.autoPrint} onChange={(autoPrint) => set({ autoPrint })}>
          {t('autoPrint')}
        </Checkbox>
        <Checkbox checked={settings.cutPaper} onChange={(cutPaper) => set({ cutPaper })}>
          {t('cutPaper')}
        </Checkbox>
        <Checkbox
          checked={settings.printBarcode}
          onChange={(printBarcode) => set({ printBarcode })}
        >
          {t('printBarcodeOnReceipt')}
        </Checkbox>
        <Checkbox
          checked={settings.openDrawerOnCash}
          onChange={(openDrawerOnCash) => set({ openDrawerOnCash })}
        >
          {t('openDrawerOnCash')}
        </Checkbox>
      </div>
      <div className="hardware-actions">
        <Button onClick={onTest} disabled={busy}>
          {t('printTest')}
        </Button>
        {network && (settings.host ?? '').trim() !== '' && (
          <Button onClick={onProbe} disabled={busy}>
            {t('testConnection')}
          </Button>
        )}
      </div>
      {probeResult && (
        <p
          className={`hardware-result hardware-result--${probeResult.ok ? 'ok' : 'failed'}`}
          role="status"
          data-testid="probe-result"
        >
          {probeResult.ok
            ? `${t('available')} · ${t('latency')} ${probeResult.latencyMs ?? 0} ms`
            : `${t('unavailable')} — ${probeResult.error ?? ''}`}
        </p>
      )}
      <PrintResultLine result={testResult} />
    </HardwareSection>
  );
}
