// The one table of the interface: one column per definition (header, cell, numeric columns
// aligned to the end, a row-header column), one row per record, and the empty state when there
// is none. A list shows its headers in a framed table; a summary (label and figure per row) is
// borderless and headless. Rows that did not change are not drawn again (a long cart stays
// quick to scan into).
import { memo, type HTMLAttributes, type ReactNode } from 'react';
import { EmptyState } from './EmptyState';
import './Table.css';

export interface Column<Row> {
  key: string;
  header: ReactNode;
  cell(row: Row, index: number): ReactNode;
  numeric?: boolean;
  // The cell names its row (a summary's label).
  rowHeader?: boolean;
  // On the header and on every cell of the column.
  className?: string;
}

// Attributes of a row's <tr> (its class, a click, aria-selected, a test id).
export type RowAttributes = HTMLAttributes<HTMLTableRowElement> & { 'data-testid'?: string };

export interface TableProps<Row> {
  columns: readonly Column<Row>[];
  rows: readonly Row[];
  rowKey(row: Row, index: number): string;
  empty: ReactNode;
  caption?: ReactNode;
  variant?: 'list' | 'summary';
  className?: string;
  rowAttributes?(row: Row, index: number): RowAttributes;
  // Whether a row shows the same as before (default: the same record).
  sameRow?(a: Row, b: Row): boolean;
}

function cellClass<Row>(column: Column<Row>): string | undefined {
  const classes = [column.numeric ? 'table__num' : '', column.className ?? ''].filter(Boolean);
  return classes.length > 0 ? classes.join(' ') : undefined;
}

interface RowProps<Row> {
  row: Row;
  index: number;
  columns: readonly Column<Row>[];
  rowAttributes?(row: Row, index: number): RowAttributes;
  sameRow?(a: Row, b: Row): boolean;
}

function TableRowView<Row>({ row, index, columns, rowAttributes }: RowProps<Row>) {
  return (
    <tr {...rowAttributes?.(row, index)}>
      {columns.map((c) =>
        c.rowHeader ? (
          <th key={c.key} scope="row" className={cellClass(c)}>
            {c.cell(row, index)}
          </th>
        ) : (
          <td key={c.key} className={cellClass(c)}>
            {c.cell(row, index)}
          </td>
        ),
      )}
    </tr>
  );
}

const TableRow = memo(
  TableRowView,
  (a, b) =>
    a.index === b.index &&
    a.columns === b.columns &&
    a.rowAttributes === b.rowAttributes &&
    (a.sameRow ? a.sameRow(a.row, b.row) : a.row === b.row),
) as typeof TableRowView;

export function Table<Row>({
  columns,
  rows,
  rowKey,
  empty,
  caption,
  variant = 'list',
  className,
  rowAttributes,
  sameRow,
}: TableProps<Row>) {
  if (rows.length === 0) return <EmptyState>{empty}</EmptyState>;
  const summary = variant === 'summary';
  const table = (
    <table className={[summary ? 'table-summary' : 'table', className].filter(Boolean).join(' ')}>
      {caption && <caption className="visually-hidden">{caption}</caption>}
      {!summary && (
        <thead>
          <tr>
            {columns.map((c) => (
              <th key={c.key} scope="col" className={cellClass(c)}>
                {c.header}
              </th>
            ))}
          </tr>
        </thead>
      )}
      <tbody>
        {rows.map((row, index) => (
          <TableRow
            key={rowKey(row, index)}
            row={row}
            index={index}
            columns={columns}
            rowAttributes={rowAttributes}
            sameRow={sameRow}
          />
        ))}
      </tbody>
    </table>
  );
  return summary ? table : <div className="table-wrap">{table}</div>;
}
