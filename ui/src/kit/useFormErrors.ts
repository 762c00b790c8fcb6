// A form's refusals beside their fields. The whole set is given at once (the host's check of
// the form, a field the host could not read) and the first refused field in the form's order
// then takes the focus, scrolled into view, so the user starts where the form went wrong.
import { useCallback, useEffect, useState, type ReactNode, type RefObject } from 'react';

// A field's refusal: what the screen shows beside it (E: a text, or something the screen turns
// into text when it draws, so it follows the language), or true to mark the field without a
// text of its own (the form's banner says what is wrong).
export type FieldError<E = ReactNode> = E | true;

export interface FormErrors<F extends string, E = ReactNode> {
  // The refusal to show beside the field, if it has one.
  errorOf(field: F): E | undefined;
  invalid(field: F): boolean;
  refuse(errors: Partial<Record<F, FieldError<E>>>): void;
  // The field changed: its refusal no longer holds.
  clear(field: F): void;
  clearAll(): void;
}

// Focuses the first control inside `root` that is marked invalid; answers whether there was one.
export function focusFirstInvalid(root: HTMLElement | null): boolean {
  const control = root?.querySelector<HTMLElement>('[aria-invalid="true"]');
  if (!control) return false;
  // The whole field (label, control and the reason under it) comes into view, not only the
  // control: a reason hidden under the form's foot says nothing.
  control.focus({ preventScroll: true });
  const field = control.closest<HTMLElement>('.field') ?? control;
  field.scrollIntoView?.({ block: 'center' });
  return true;
}

// `form`: the element around the fields (the <form>), where the focus looks for them.
export function useFormErrors<F extends string, E = ReactNode>(
  form: RefObject<HTMLElement | null>,
): FormErrors<F, E> {
  const [errors, setErrors] = useState<Partial<Record<F, FieldError<E>>>>({});
  // Counts the refusals, so the focus moves once the fields are drawn refused.
  const [refusals, setRefusals] = useState(0);

  useEffect(() => {
    if (refusals > 0) focusFirstInvalid(form.current);
  }, [refusals, form]);

  const refuse = useCallback((next: Partial<Record<F, FieldError<E>>>) => {
    setErrors(next);
    setRefusals((n) => n + 1);
  }, []);
  const clear = useCallback((field: F) => {
    setErrors((current) => {
      if (!(field in current)) return current;
      const next = { ...current };
      delete next[field];
      return next;
    });
  }, []);
  const clearAll = useCallback(() => setErrors({}), []);

  return {
    errorOf: (field) => {
      const error = errors[field];
      return error === true ? undefined : (error as E | undefined);
    },
    invalid: (field) => errors[field] !== undefined,
    refuse,
    clear,
    clearAll,
  };
}
