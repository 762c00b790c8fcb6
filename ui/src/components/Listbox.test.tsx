import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { Listbox, moveHighlight, useListbox } from './Listbox';

describe('moveHighlight', () => {
  it.each([
    [0, -1, 3, false, 0],
    [1, 1, 3, false, 2],
    [2, 1, 3, false, 2],
    [0, 1, 0, false, 0],
    [2, 1, 3, true, 0],
    [0, -1, 3, true, 2],
  ] as const)('from %i by %i in %i (wrap %s) -> %i', (index, step, count, wrap, expected) => {
    expect(moveHighlight(index, step, count, wrap)).toBe(expected);
  });
});

function Picker({ onPick }: { onPick(item: string): void }) {
  const [text, setText] = useState('');
  const items = text === '' ? ['Amina', 'Karim', 'Samia'] : ['Karim', 'Samia'];
  const list = useListbox(items.length, { resetKey: text });
  return (
    <>
      <input
        aria-label="who"
        value={text}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => {
          if (list.onArrowKey(e)) return;
          if (e.key === 'Enter') onPick(items[list.active] ?? '');
        }}
        {...list.comboboxProps}
      />
      <Listbox state={list} items={items} itemKey={(i) => i} onPick={onPick}>
        {(item) => item}
      </Listbox>
    </>
  );
}

describe('a list box under a text box', () => {
  it('moves the highlight with the arrows, back to the first when the text changes', () => {
    const onPick = vi.fn();
    render(<Picker onPick={onPick} />);
    const box = screen.getByLabelText('who');
    fireEvent.keyDown(box, { key: 'ArrowDown' });
    fireEvent.keyDown(box, { key: 'ArrowDown' });
    const active = () => screen.getByRole('option', { selected: true }).textContent;
    expect(active()).toBe('Samia');
    expect(box.getAttribute('aria-activedescendant')).toBe(
      screen.getByRole('option', { selected: true }).id,
    );
    fireEvent.change(box, { target: { value: 'a' } });
    expect(active()).toBe('Karim');
    fireEvent.keyDown(box, { key: 'Enter' });
    fireEvent.click(screen.getByRole('option', { name: 'Samia' }));
    expect(onPick.mock.calls).toEqual([['Karim'], ['Samia']]);
  });
});
