// The sales history ("/sales/"): the sales of one day of this store, or those whose receipt
// number holds a typed text (all days), a sale's detail with printing and reprinting, returns,
// and the day's closing report. The search box keeps the focus: arrows choose, Enter opens.
import { useCallback, useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useSignedIn } from '../../app/appState';
import { saveWorkbook } from '../../app/hostFiles';
import { call } from '../../bridge/client';
import type {
  ListPage,
  ReturnRequest,
  SaleDetail,
  SaleListEntry,
} from '../../bridge/operations.generated';
import { Alert } from '../../components/Alert';
import { Amount } from '../../components/Amount';
import { Button } from '../../components/Button';
import { DateText } from '../../components/DateText';
import { Input } from '../../components/Input';
import { Page } from '../../components/Page';
import { SavedFileNotice } from '../../components/SavedFileNotice';
import { useQuantityText } from '../../components/StockBadge';
import { Table, type Column } from '../../components/Table';
import { dayIn } from '../../i18n/format';
import { PRINT_ERROR_KEY } from '../../i18n/printErrors';
import { useAction } from '../../kit/useAction';
import { DayClosingDialog } from './DayClosingDialog';
import { ReturnDialog } from './ReturnDialog';
import { SaleDetailDialog, type ScreenAlert } from './SaleDetailDialog';
import './SalesScreen.css';

const SEARCH_LIMIT = 50;
const DAY_LIMIT = 500;

interface Listed {
  key: string;
  rows: readonly SaleListEntry[];
  next: string | null;
}

export function SalesScreen() {
  const { t, errorText, can, store, locale } = useSignedIn();
  const quantityText = useQuantityText();
  const [day, setDay] = useState(() => dayIn(Date.now(), store.organization.timezone));
  const [text, setText] = useState('');
  const [listed, setListed] = useState<Listed | null>(null);
  const [listFailure, setListFailure] = useState<unknown>(null);
  const [reads, setReads] = useState(0);
  // The highlighted row, for the list it was chosen in (a new list starts at its first row).
  const [selection, setSelection] = useState({ key: '', index: 0 });
  const [detail, setDetail] = useState<SaleDetail | null>(null);
  const [returning, setReturning] = useState(false);
  const [closing, setClosing] = useState(false);
  const [alert, setAlert] = useState<ScreenAlert | null>(null);
  const [printing, setPrinting] = useState(false);
  const [saved, setSaved] = useState<string | null>(null);
  const search = useRef<HTMLInputElement>(null);

  // The day's sales with their lines as a workbook; the host cuts the day in the shop's zone.
  const exportDay = useAction(async () => {
    const period = await call('reports/periodOfDays', { firstDay: day, lastDay: day });
    const workbook = await call('exports/salesXlsx', { period, language: locale });
    setSaved(await saveWorkbook(`ventes-${day}.xlsx`, workbook));
  });

  const term = text.trim();
  const searching = term !== '';
  const key = searching ? `n:${term}` : `d:${day}`;

  // The list again whenever the day or the text changes, and after a return; an answer for
  // an older key never replaces a newer one.
  const asked = useRef(0);
  useEffect(() => {
    const n = ++asked.current;
    const filter = searching ? { receiptNumber: term } : { day };
    call('sales/list', { filter, limit: searching ? SEARCH_LIMIT : DAY_LIMIT }).then(
      (page: ListPage<SaleListEntry>) => {
        if (n !== asked.current) return;
        setListed({ key, rows: page.rows, next: page.next });
        setListFailure(null);
      },
      (failure: unknown) => n === asked.current && setListFailure(failure),
    );
  }, [key, day, term, searching, reads]);
  const selected = selection.key === key ? selection.index : 0;
  const setSelected = (index: number) => setSelection({ key, index });

  const rows = listed?.key === key ? listed.rows : [];
  const more = async () => {
    if (!listed?.next) return;
    const filter = searching ? { receiptNumber: term } : { day };
    try {
      const page = await call('sales/list', {
        filter,
        after: listed.next,
        limit: searching ? SEARCH_LIMIT : DAY_LIMIT,
      });
      setListed((l) =>
        l && l.key === key ? { key, rows: [...l.rows, ...page.rows], next: page.next } : l,
      );
    } catch (failure) {
      setListFailure(failure);
    }
  };

  const readDetail = useCallback(async (saleId: string) => {
    setDetail(await call('sales/getDetail', { saleId }));
  }, []);
  const opening = useAction(readDetail);
  const open = (entry: SaleListEntry | undefined) => {
    if (!entry) return;
    setAlert(null);
    void opening.run(entry.id);
  };
  const closeDetail = () => {
    setDetail(null);
    setAlert(null);
    search.current?.focus();
  };

  const printSale = async () => {
    if (!detail) return;
    setPrinting(true);
    const outcome = await call('receipts/printSale', {
      saleId: detail.sale.id,
      options: { reprint: detail.printCount > 0, openDrawer: false, language: locale },
    }).catch((failure: unknown) => ({ ok: false, error: errorText(failure), code: null }));
    setPrinting(false);
    if (outcome.ok) setAlert({ tone: 'ok', text: '✓' });
    else {
      const why = outcome.code ? t(PRINT_ERROR_KEY[outcome.code]) : (outcome.error ?? '');
      setAlert({ tone: 'warn', text: `${t('printFailed')} ${why}` });
    }
    await readDetail(detail.sale.id).catch(() => undefined);
  };

  const reprintReturn = (returnId: string) =>
    void call('receipts/printReturn', { returnId, reprint: true, language: locale }).catch(
      () => undefined,
    );

  const giveBack = useAction(async (request: ReturnRequest) => {
    const result = await call('sales/createReturn', request).catch(async (refusal: unknown) => {
      // Another till may have taken goods back meanwhile: show what is left now.
      await readDetail(request.saleId).catch(() => undefined);
      throw refusal;
    });
    setReturning(false);
    // The return is stored: a printer that fails only changes what the alert says.
    const printed = await call('receipts/printReturn', {
      returnId: result.returnId,
      reprint: false,
      language: locale,
    }).catch(() => ({ ok: false }));
    setAlert(
      printed.ok
        ? { tone: 'ok', text: t('returnCompleted') }
        : { tone: 'warn', text: `${t('returnCompleted')}. ${t('printFailed')}` },
    );
    await readDetail(request.saleId).catch(() => undefined);
    setReads((n) => n + 1);
  });

  const onSearchKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      const step = event.key === 'ArrowDown' ? 1 : -1;
      setSelected(Math.min(Math.max(selected + step, 0), Math.max(rows.length - 1, 0)));
    } else if (event.key === 'Enter') {
      event.preventDefault();
      open(rows[selected]);
    }
  };

  const columns: Column<SaleListEntry>[] = [
    {
      key: 'receipt',
      header: t('receiptNumber'),
      rowHeader: true,
      cell: (s) => <bdi dir="ltr">{s.receiptNumber}</bdi>,
    },
    {
      key: 'date',
      header: t('date'),
      cell: (s) => <DateText value={s.createdAt} parts={searching ? 'dateTime' : 'time'} />,
    },
    { key: 'cashier', header: t('cashier'), cell: (s) => <bdi>{s.cashierName}</bdi> },
    {
      key: 'items',
      header: t('items'),
      numeric: true,
      cell: (s) => <bdi>{quantityText(s.itemCount, 'PCS')}</bdi>,
    },
    {
      key: 'total',
      header: t('total'),
      numeric: true,
      cell: (s) => (
        <span className="sales-total">
          <Amount value={s.total} />
          {s.refunded > 0 && <Amount value={s.refunded} negative className="sales-refunded" />}
        </span>
      ),
    },
  ];
  const kept = rows.reduce((sum, s) => sum + s.total - s.refunded, 0);
  const listError = listFailure !== null ? errorText(listFailure) : opening.failure;

  return (
    <Page
      title={t('salesHistory')}
      actions={
        <>
          {can('data.export') && can('sale.view_all') && (
            <Button onClick={() => void exportDay.run()} disabled={exportDay.busy || searching}>
              {t('salesExportDay')}
            </Button>
          )}
          {can('report.view') && (
            <Button onClick={() => setClosing(true)}>{t('dayClosing')}</Button>
          )}
        </>
      }
      toolbar={
        <>
          <Input
            type="date"
            kind="code"
            aria-label={t('date')}
            className="sales-day"
            value={day}
            onChange={(e) => e.target.value && setDay(e.target.value)}
          />
          <input
            ref={search}
            dir="ltr"
            autoFocus
            className="input sales-search"
            data-testid="sales-search"
            placeholder={t('receiptNumber')}
            aria-label={t('receiptNumber')}
            title={t('salesSearchHint')}
            value={text}
            onChange={(e) => setText(e.target.value)}
            onKeyDown={onSearchKey}
          />
        </>
      }
    >
      {listError !== null && !detail && <Alert>{listError}</Alert>}
      {exportDay.failure && <Alert>{exportDay.failure}</Alert>}
      {saved && <SavedFileNotice key={saved} path={saved} />}
      {alert && !detail && <Alert tone={alert.tone}>{alert.text}</Alert>}
      <Table
        columns={columns}
        rows={rows}
        rowKey={(s) => s.id}
        empty={t('noSales')}
        rowAttributes={(s, index) => ({
          className: index === selected ? 'sales-row sales-row--selected' : 'sales-row',
          'aria-selected': index === selected,
          'data-testid': 'sale-row',
          onClick: () => {
            setSelected(index);
            open(s);
          },
        })}
      />
      {rows.length > 0 && (
        <div className="sales-foot" data-testid="sales-foot">
          <span>
            <bdi>{rows.length}</bdi> × {t('navSales').toLowerCase()}
          </span>
          {listed?.next && (
            <Button variant="ghost" size="sm" onClick={() => void more()}>
              {t('salesMore')}
            </Button>
          )}
          <Amount value={kept} className="sales-foot__sum" />
        </div>
      )}

      {detail && !returning && (
        <SaleDetailDialog
          detail={detail}
          alert={alert}
          printing={printing}
          onPrint={() => void printSale()}
          onReprintReturn={reprintReturn}
          onReturn={() => {
            giveBack.clear();
            setReturning(true);
          }}
          onClose={closeDetail}
        />
      )}
      {detail && returning && (
        <ReturnDialog
          detail={detail}
          busy={giveBack.busy}
          failure={giveBack.failure}
          onConfirm={(request) => void giveBack.run(request)}
          onClose={() => setReturning(false)}
        />
      )}
      {closing && <DayClosingDialog day={day} onClose={() => setClosing(false)} />}
    </Page>
  );
}
