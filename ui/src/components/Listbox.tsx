// A list of choices under a text box (product suggestions, the customer picker, the command
// palette): one highlighted option moved by the arrow keys while the box keeps the focus, taken
// with Enter or a click. The highlight goes back to the first option whenever the list's reset
// key changes (new text, new answer).
import { useId, useState, type KeyboardEvent, type ReactNode } from 'react';
import './Listbox.css';

export interface ListboxState {
  // The highlighted option, or -1 with no options.
  active: number;
  setActive(index: number): void;
  // Moves the highlight on ArrowDown / ArrowUp; answers whether the key was one of them.
  onArrowKey(event: KeyboardEvent): boolean;
  // The attributes of the text box that drives the list.
  comboboxProps: {
    role: 'combobox';
    'aria-expanded': boolean;
    'aria-controls': string;
    'aria-activedescendant': string | undefined;
  };
  listId: string;
}

// The highlight after an arrow key in a list of `count` options: round to the other end, or
// stopped at the ends.
export function moveHighlight(index: number, step: 1 | -1, count: number, wrap: boolean): number {
  if (count === 0) return 0;
  if (wrap) return (index + step + count) % count;
  return Math.min(Math.max(index + step, 0), count - 1);
}

export function useListbox(
  count: number,
  {
    resetKey,
    // At the ends: go round to the other end, or stay.
    wrap = true,
  }: { resetKey: unknown; wrap?: boolean },
): ListboxState {
  const listId = useId();
  const [highlight, setHighlight] = useState<{ key: unknown; index: number }>({
    key: resetKey,
    index: 0,
  });
  const index = Object.is(highlight.key, resetKey) ? highlight.index : 0;
  const active = count === 0 ? -1 : Math.min(index, count - 1);

  const setActive = (next: number) => setHighlight({ key: resetKey, index: next });
  const onArrowKey = (event: KeyboardEvent): boolean => {
    if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return false;
    event.preventDefault();
    if (count > 0)
      setActive(moveHighlight(active, event.key === 'ArrowDown' ? 1 : -1, count, wrap));
    return true;
  };

  return {
    active,
    setActive,
    onArrowKey,
    listId,
    comboboxProps: {
      role: 'combobox',
      'aria-expanded': count > 0,
      'aria-controls': listId,
      'aria-activedescendant': active >= 0 ? `${listId}-${active}` : undefined,
    },
  };
}

export function Listbox<Item>({
  state,
  items,
  itemKey,
  onPick,
  children,
  label,
  className,
  optionClassName,
  keepFocus = false,
  highlightOnHover = false,
}: {
  state: ListboxState;
  items: readonly Item[];
  itemKey(item: Item): string;
  onPick(item: Item): void;
  // The option's content.
  children(item: Item, active: boolean): ReactNode;
  label?: string;
  className?: string;
  optionClassName?: string;
  // A press on an option leaves the focus in the text box.
  keepFocus?: boolean;
  highlightOnHover?: boolean;
}) {
  const optionClass = ['listbox__option', optionClassName].filter(Boolean).join(' ');
  return (
    <ul
      className={['listbox', className].filter(Boolean).join(' ')}
      role="listbox"
      id={state.listId}
      aria-label={label}
    >
      {items.map((item, index) => {
        const active = index === state.active;
        return (
          <li
            key={itemKey(item)}
            id={`${state.listId}-${index}`}
            role="option"
            aria-selected={active}
            className={active ? `${optionClass} listbox__option--active` : optionClass}
            onMouseDown={keepFocus ? (event) => event.preventDefault() : undefined}
            onMouseEnter={highlightOnHover ? () => state.setActive(index) : undefined}
            onClick={() => onPick(item)}
          >
            {children(item, active)}
          </li>
        );
      })}
    </ul>
  );
}
