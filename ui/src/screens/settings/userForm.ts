// The user editor's small rules: the PIN as typed, and the grant and revoke lists from the
// choice made per permission.
import { PERMISSIONS, type Permission } from '../../bridge/operations.generated';

export const PIN_MAX_LENGTH = 8;

// 'role': as the role has it; otherwise added to it or withdrawn from it.
export type PermissionChoice = 'role' | 'grant' | 'revoke';

// Only digits are kept, at most eight.
export function pinText(typed: string): string {
  return typed.replace(/\D/g, '').slice(0, PIN_MAX_LENGTH);
}

// The grants and revokes the choices make, in the fixed permission order.
export function changedLists(choices: Partial<Record<Permission, PermissionChoice>>): {
  grants: Permission[];
  revokes: Permission[];
} {
  return {
    grants: PERMISSIONS.filter((p) => choices[p] === 'grant'),
    revokes: PERMISSIONS.filter((p) => choices[p] === 'revoke'),
  };
}

export function sameMembers(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((x) => b.includes(x));
}
