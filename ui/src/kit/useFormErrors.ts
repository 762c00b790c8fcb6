// A form's refusals beside their fields. The whole set is given at once (the host's check of
// the form, a field the host could not read) and the first refused field in the form's order
// then takes the focus, scrolled into view, so the user starts where the form went wrong.
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';

// A field's refusal: its text, or true to mark the field without one (the form's banner says
// what is wrong).
export type FieldError = ReactNode | true;

export interface FormErrors<F extends string> {
  // Give to the <form> (or any element around the fields).
  ref: React.RefObject<HTMLFormElement | null>;
  // The text to show beside the field, if any.
  errorOf(field: F): ReactNode | undefined;
  invalid(field: F): boolean;
  // Whether any field is refused.
  any: boolean;
  refuse(errors: Partial<Record<F, FieldError>>): void;
  // The field changed: its refusal no longer holds.
  clear(field: F): void;
  clearAll(): void;
}

// Focuses the first control inside `root` that is marked invalid; answers whether there was one.
export function focusFirstInvalid(root: HTMLElement | null): boolean {
  const control = root?.querySelector<HTMLElement>('[aria-invalid="true"]');
  if (!control) return false;
  control.focus();
  control.scrollIntoView?.({ block: 'center', behavior: 'smooth' });
  return true;
}

export function useFormErrors<F extends string>(): FormErrors<F> {
  const ref = useRef<HTMLFormElement>(null);
  const [errors, setErrors] = useState<Partial<Record<F, FieldError>>>({});
  // Counts the refusals, so the focus moves after the fields were drawn refused.
  const [refusals, setRefusals] = useState(0);

  useEffect(() => {
    if (refusals > 0) focusFirstInvalid(ref.current);
  }, [refusals]);

  const refuse = useCallback((next: Partial<Record<F, FieldError>>) => {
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
    ref,
    errorOf: (field) => {
      const error = errors[field];
      return error === true ? undefined : error;
    },
    invalid: (field) => errors[field] !== undefined,
    any: Object.keys(errors).length > 0,
    refuse,
    clear,
    clearAll,
  };
}
