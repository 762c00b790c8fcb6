import { render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { Table, type Column } from './Table';

interface Line {
  name: string;
  total: number;
}

describe('table', () => {
  it('shows one row per record under its headers, or the empty state', () => {
    const columns: Column<Line>[] = [
      { key: 'name', header: 'Produit', cell: (l) => l.name },
      { key: 'total', header: 'Total', numeric: true, cell: (l) => l.total },
    ];
    const { rerender } = render(
      <Table
        columns={columns}
        rows={[{ name: 'Lait', total: 120 }]}
        rowKey={(l) => l.name}
        empty="Vide"
      />,
    );
    expect(screen.getAllByRole('columnheader').map((h) => h.textContent)).toEqual([
      'Produit',
      'Total',
    ]);
    expect(screen.getByRole('cell', { name: '120' }).className).toContain('table__num');
    rerender(<Table columns={columns} rows={[]} rowKey={(l) => l.name} empty="Vide" />);
    expect(screen.queryByRole('table')).toBeNull();
    expect(screen.getByText('Vide')).toBeTruthy();
  });

  it('as a summary names each row by its label and draws again only the rows that changed', () => {
    const drawn: string[] = [];
    const columns: Column<Line>[] = [
      { key: 'name', header: 'Libellé', rowHeader: true, cell: (l) => l.name },
      {
        key: 'total',
        header: 'Montant',
        cell: (l) => {
          drawn.push(l.name);
          return l.total;
        },
      },
    ];
    const same = (a: Line, b: Line) => a.name === b.name && a.total === b.total;
    const table = (rows: Line[]) => (
      <Table
        variant="summary"
        columns={columns}
        rows={rows}
        rowKey={(l) => l.name}
        sameRow={same}
        empty={null}
      />
    );
    const { rerender } = render(
      table([
        { name: 'Fond', total: 500 },
        { name: 'Ventes', total: 1200 },
      ]),
    );
    expect(screen.queryAllByRole('columnheader')).toEqual([]);
    const row = screen.getByRole('row', { name: /Ventes/ });
    expect(within(row).getByRole('rowheader').textContent).toBe('Ventes');
    drawn.length = 0;
    rerender(
      table([
        { name: 'Fond', total: 500 },
        { name: 'Ventes', total: 1300 },
      ]),
    );
    expect(drawn).toEqual(['Ventes']);
  });
});
