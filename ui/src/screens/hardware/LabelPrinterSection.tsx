// The label printer of the working profile: a model to start from, the command language, how
// it is reached, the label size and what each label shows, with the test label.
import { useSignedIn } from '../../app/appState';
import type {
  LabelConnection,
  LabelLanguage,
  LabelPrinterPreset,
  LabelPrinterSettings,
  LabelSymbology,
  PrinterInfo,
  PrintResult,
} from '../../bridge/operations.generated';
import { Button } from '../../components/Button';
import { Checkbox } from '../../components/Checkbox';
import { Field } from '../../components/Field';
import { Input } from '../../components/Input';
import { Select } from '../../components/Select';
import { HardwareSection } from './HardwareSection';
import { applyPreset, decimalOr, withAddress } from './hardwareForm';
import { PrinterField } from './PrinterField';
import { PrintResultLine } from './PrintResultLine';

export function LabelPrinterSection({
  settings,
  presets,
  printers,
  onEnable,
  onChange,
  onReloadPrinters,
  onTest,
  busy,
  testResult,
}: {
  settings: LabelPrinterSettings | null;
  presets: readonly LabelPrinterPreset[];
  printers: readonly PrinterInfo[];
  onEnable(on: boolean): void;
  onChange(settings: LabelPrinterSettings): void;
  onReloadPrinters(): void;
  onTest(): void;
  busy: boolean;
  testResult: PrintResult | null;
}) {
  const { t } = useSignedIn();
  const status = (
    <Checkbox name="labelEnabled" checked={settings !== null} onChange={onEnable}>
      {t('enabled')}
    </Checkbox>
  );
  if (!settings) {
    return (
      <HardwareSection title={t('labelPrinter')} status={status}>
        <p className="hardware-hint">{t('hwLabelOff')}</p>
      </HardwareSection>
    );
  }
  const set = (patch: Partial<LabelPrinterSettings>) => onChange({ ...settings, ...patch });
  const setLanguage = (language: LabelLanguage) =>
    // The raw queue carries only the printer's own language.
    set({
      language,
      connection:
        language === 'DRIVER' && settings.connection === 'WINDOWS_RAW'
          ? 'WINDOWS_DRIVER'
          : settings.connection,
    });
  return (
    <HardwareSection title={t('labelPrinter')} status={status}>
      <div className="hardware-grid">
        <Field label={t('labelPreset')}>
          {(props) => (
            <Select
              {...props}
              name="labelPreset"
              value=""
              onChange={(e) => {
                const preset = presets.find((p) => p.id === e.target.value);
                if (preset) onChange(applyPreset(settings, preset));
              }}
            >
              <option value="">{t('labelPresetChoose')}</option>
              {presets.map((p) => (
                <option key={p.id} value={p.id}>
                  {p.label}
                </option>
              ))}
            </Select>
          )}
        </Field>
        <Field label={t('language_')}>
          {(props) => (
            <Select
              {...props}
              name="labelLanguage"
              value={settings.language}
              onChange={(e) => setLanguage(e.target.value as LabelLanguage)}
            >
              <option value="DRIVER">{t('hwDriver')}</option>
              <option value="ZPL">ZPL (Zebra)</option>
              <option value="TSPL">TSPL (TSC, Xprinter)</option>
              <option value="EPL">EPL (Zebra/Eltron)</option>
            </Select>
          )}
        </Field>
        <Field label={t('connection')}>
          {(props) => (
            <Select
              {...props}
              name="labelConnection"
              value={settings.connection}
              onChange={(e) => set({ connection: e.target.value as LabelConnection })}
            >
              <option value="WINDOWS_DRIVER">{t('hwDriver')}</option>
              {settings.language !== 'DRIVER' && (
                <option value="WINDOWS_RAW">{t('hwConnRaw')}</option>
              )}
              <option value="NETWORK">{t('hwConnNetwork')}</option>
            </Select>
          )}
        </Field>
        {settings.connection === 'NETWORK' ? (
          <Field label={t('ipAddress')}>
            {(props) => (
              <Input
                {...props}
                name="labelAddress"
                kind="code"
                placeholder="192.168.1.50"
                value={settings.host ?? ''}
                onChange={(e) => onChange(withAddress(settings, e.target.value))}
              />
            )}
          </Field>
        ) : (
          <PrinterField
            name="labelPrinterName"
            value={settings.name}
            printers={printers}
            onChange={(name) => set({ name })}
            onReload={onReloadPrinters}
          />
        )}
        <Field label={t('labelSize')}>
          {(props) => (
            <div className="hardware-size">
              <Input
                {...props}
                name="labelWidth"
                kind="code"
                inputMode="decimal"
                value={String(settings.widthMm)}
                onChange={(e) => set({ widthMm: decimalOr(e.target.value, 50) })}
              />
              <span aria-hidden="true">×</span>
              <Input
                name="labelHeight"
                kind="code"
                inputMode="decimal"
                aria-label={`${t('labelSize')} ↕`}
                value={String(settings.heightMm)}
                onChange={(e) => set({ heightMm: decimalOr(e.target.value, 30) })}
              />
            </div>
          )}
        </Field>
        <Field label={t('barcodeType')}>
          {(props) => (
            <Select
              {...props}
              name="barcodeType"
              value={settings.barcodeType}
              onChange={(e) => set({ barcodeType: e.target.value as LabelSymbology })}
            >
              <option value="EAN13">EAN-13</option>
              <option value="EAN8">EAN-8</option>
              <option value="CODE128">Code 128</option>
            </Select>
          )}
        </Field>
        <Field label="DPI">
          {(props) => (
            <Select
              {...props}
              name="dotsPerMm"
              value={settings.dotsPerMm}
              onChange={(e) => set({ dotsPerMm: Number(e.target.value) })}
            >
              <option value={8}>203 dpi</option>
              <option value={12}>300 dpi</option>
            </Select>
          )}
        </Field>
      </div>
      <div className="hardware-checks">
        <Checkbox checked={settings.showName} onChange={(showName) => set({ showName })}>
          {t('name')}
        </Checkbox>
        <Checkbox checked={settings.showPrice} onChange={(showPrice) => set({ showPrice })}>
          {t('price')}
        </Checkbox>
        <Checkbox checked={settings.showSku} onChange={(showSku) => set({ showSku })}>
          {t('sku')}
        </Checkbox>
      </div>
      <div className="hardware-actions">
        <Button onClick={onTest} disabled={busy}>
          {t('printTest')}
        </Button>
      </div>
      <PrintResultLine result={testResult} />
    </HardwareSection>
  );
}
